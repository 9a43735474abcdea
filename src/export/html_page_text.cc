#include "export/html_page_text.h"

namespace rollcall {

// The summary comes after the table in the file, as its counts are known
// only at the end, and is shown above it. On screen the table's rows are
// grids (the writer adds their columns), in groups of rows; on a page of
// many rows (class in-sight) a group is laid out only when in sight, which
// keeps thousands of rows quick to load and sort. The browser still reads
// them as a table's rows and cells. Printed,
// it is a table again, in one flow: the header row repeats on every sheet
// and no row is split.
const char* const kHtmlStyle = R"(
:root{color-scheme:light dark;--line:#8884;--bar:#3a6ea5}
body{margin:1rem;font:15px/1.4 system-ui,sans-serif}
main{display:flex;flex-direction:column;gap:.75rem}
#top{order:0}#summary{order:1}#list{order:2}
h1{font-size:1.4rem;margin:0}h2{font-size:1.1rem;margin:0 0 .5rem}
#summary .charts{display:flex;flex-wrap:wrap;gap:1.5rem}
figure{margin:0}figcaption{font-weight:600;margin-bottom:.25rem}
svg text{font:12px system-ui,sans-serif;fill:currentColor}
svg rect{fill:var(--bar)}
details{margin-top:.25rem}
#list{overflow-x:auto}
table.users{border-collapse:collapse;font-family:"DejaVu Sans Mono","Noto Sans Mono",monospace;font-size:13px}
table.users caption{text-align:left;font:600 15px system-ui,sans-serif;padding:.25rem 0}
table.users th,table.users td{border-bottom:1px solid var(--line);padding:.15rem .5rem;white-space:pre;text-align:left;vertical-align:top}
table.users thead th{background:Canvas;font-family:system-ui,sans-serif}
table.users tr[hidden]{display:none}
@media screen{
table.users,table.users caption,table.users tbody{display:block}
table.users thead{display:block;position:sticky;top:0;z-index:1;background:Canvas}
table.users tr{display:grid}
table.users.in-sight tbody{content-visibility:auto;contain-intrinsic-size:auto 150rem}
table.users th,table.users td{overflow:hidden}
}
table.users th button{all:inherit;display:inline;cursor:pointer;padding:0}
table.users th button:focus-visible{outline:2px solid var(--bar)}
table.users th[aria-sort=ascending] button::after{content:" \25B2"}
table.users th[aria-sort=descending] button::after{content:" \25BC"}
table.counts td,table.counts th{padding:0 .5rem;text-align:right}
#controls label{margin-right:.5rem}
@page{size:A4 landscape;margin:1cm}
@media print{
body{margin:0;font-size:11px}
main{display:block}
#list{overflow:visible}
#controls,details{display:none}
#summary{margin-bottom:1rem}
table.users{font-size:7px;width:100%}
table.users th,table.users td{white-space:normal;padding:.1rem .2rem}
table.users thead{display:table-header-group}
table.users th button{display:contents}
table.users tr{break-inside:avoid}
})";

// Sorting keys are made once a column and kept; the rows are put in their
// new order while the groups of rows are out of the document, so that the
// page is laid out once. Text sorts by code point, names by the listing's order
// (the row's data-o), dates by their ISO form (the text of an ISO column, the
// data-k of a stored date's cell), no date last either way, ties in the
// page's first order.
const char* const kHtmlScript = R"(
(function () {
  "use strict";
  var table = document.querySelector("table.users");
  var bodies = Array.prototype.slice.call(table.tBodies);
  var sizes = bodies.map(function (body) { return body.rows.length; });
  var heads = table.tHead.rows[0].cells;
  var rows = [];
  bodies.forEach(function (body) {
    for (var i = 0; i < body.rows.length; i++) rows.push(body.rows[i]);
  });
  var order = rows.map(function (_, i) { return i; });
  var keys = [];
  var texts = null;
  var input = document.getElementById("q");
  var shown = document.getElementById("shown");
  var view = { sort: "", down: false, q: "" };

  function keysOf(col) {
    if (keys[col]) return keys[col];
    var type = heads[col].getAttribute("data-type");
    var out = new Array(rows.length);
    for (var i = 0; i < rows.length; i++) {
      var row = rows[i];
      if (type === "name") { out[i] = +row.getAttribute("data-o"); continue; }
      var cell = row.cells[col];
      if (type === "number") out[i] = +cell.textContent;
      else if (type === "date") out[i] = cell.textContent;
      else if (type === "stored-date") out[i] = cell.getAttribute("data-k") || "";
      else out[i] = cell.textContent;
    }
    keys[col] = out;
    return out;
  }

  function columnOf(name) {
    for (var i = 0; i < heads.length; i++) {
      if (heads[i].getAttribute("data-column") === name) return i;
    }
    return -1;
  }

  // The rows in `list`'s order, as many in each group as it had at first.
  function place(list) {
    bodies.forEach(function (body) { table.removeChild(body); });
    var at = 0;
    bodies.forEach(function (body, b) {
      body.replaceChildren.apply(body, list.slice(at, at + sizes[b]));
      at += sizes[b];
    });
    bodies.forEach(function (body) { table.appendChild(body); });
  }

  function sortBy(col, down) {
    var k = keysOf(col);
    var dated = /date$/.test(heads[col].getAttribute("data-type"));
    var sign = down ? -1 : 1;
    var sorted = order.slice();
    sorted.sort(function (a, b) {
      var x = k[a], y = k[b];
      if (x !== y) {
        if (dated && x === "") return 1;
        if (dated && y === "") return -1;
        return x < y ? -sign : sign;
      }
      return a - b;
    });
    place(sorted.map(function (i) { return rows[i]; }));
    for (var h = 0; h < heads.length; h++) {
      if (h === col) heads[h].setAttribute("aria-sort", down ? "descending" : "ascending");
      else heads[h].removeAttribute("aria-sort");
    }
  }

  function unsorted() {
    place(rows);
    for (var h = 0; h < heads.length; h++) heads[h].removeAttribute("aria-sort");
  }

  function filter(q) {
    var wanted = q.toLowerCase();
    if (wanted && !texts) {
      texts = rows.map(function (row) {
        var parts = [];
        for (var c = 0; c < row.cells.length; c++) parts.push(row.cells[c].textContent);
        return parts.join("\n").toLowerCase();
      });
    }
    var count = 0;
    for (var i = 0; i < rows.length; i++) {
      var hide = wanted !== "" && texts[i].indexOf(wanted) < 0;
      if (rows[i].hidden !== hide) rows[i].hidden = hide;
      if (!hide) count++;
    }
    shown.textContent = count + " of " + rows.length + " users shown";
  }

  function read() {
    var params = new URLSearchParams(location.hash.slice(1));
    var sort = params.get("sort") || "";
    var down = sort.charAt(0) === "-";
    return { sort: down ? sort.slice(1) : sort, down: down, q: params.get("q") || "" };
  }

  function show(next) {
    if (next.sort !== view.sort || next.down !== view.down) {
      var col = columnOf(next.sort);
      if (col >= 0) sortBy(col, next.down);
      else { unsorted(); next.sort = ""; next.down = false; }
    }
    if (next.q !== view.q || !shown.textContent) filter(next.q);
    if (input.value !== next.q) input.value = next.q;
    view = next;
  }

  function remember() {
    var params = new URLSearchParams();
    if (view.sort) params.set("sort", (view.down ? "-" : "") + view.sort);
    if (view.q) params.set("q", view.q);
    var hash = params.toString();
    history.replaceState(null, "", hash ? "#" + hash : location.pathname + location.search);
  }

  for (var h = 0; h < heads.length; h++) {
    var button = document.createElement("button");
    button.type = "button";
    while (heads[h].firstChild) button.appendChild(heads[h].firstChild);
    heads[h].appendChild(button);
    button.addEventListener("click", (function (name) {
      return function () {
        var next = { sort: name, down: view.sort === name && !view.down, q: view.q };
        show(next);
        remember();
      };
    })(heads[h].getAttribute("data-column")));
  }
  input.addEventListener("input", function () {
    show({ sort: view.sort, down: view.down, q: input.value });
    remember();
  });
  window.addEventListener("hashchange", function () { show(read()); });
  document.getElementById("controls").hidden = false;
  show(read());
  // When the page became usable: every row read, the view shown, the
  // headers and the filter live (milliseconds from the navigation's start).
  document.documentElement.setAttribute("data-ready-ms", performance.now().toFixed(1));
})();
)";

}  // namespace rollcall
