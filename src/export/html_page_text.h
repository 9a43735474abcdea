#pragma once

namespace rollcall {

// The fixed parts of the web page of the users: its style sheet (after
// which the writer adds the rules that depend on the columns) and its
// script, which sorts, filters and keeps the view in the page's address.
extern const char* const kHtmlStyle;
extern const char* const kHtmlScript;

}  // namespace rollcall
