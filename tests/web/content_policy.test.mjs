// The site build's policy hashes: which elements of a page are inline scripts and styles, and
// the text of each that the browser hashes. That the built page runs under its policy is the
// browser test's (web_policy.test.mjs).
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { inlineHashes, withContentPolicy } from "../../src/web/content_policy.mjs";

const source = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;

// Each page and kind, with the texts whose hashes the policy must hold, in the page's order.
const cases = [
  { name: "the text between the tags, leading and trailing line ends included", kind: "script",
    html: "<p>a</p><script>\nconst a = 1;\n</script>", texts: ["\nconst a = 1;\n"] },
  { name: "an empty script", kind: "script", html: "<script></script>", texts: [""] },
  { name: "a script with a src is not inline", kind: "script",
    html: '<script src="a.js"></script><script type="module" async>b()</script>', texts: ["b()"] },
  { name: "a src attribute in capitals, after others", kind: "script",
    html: '<script defer SRC="a.js"></script>', texts: [] },
  { name: "an attribute whose name only ends in src is inline", kind: "script",
    html: '<script data-src="a.js">c()</script>', texts: ["c()"] },
  { name: "every element, in order", kind: "script",
    html: "<script>one()</script><div></div><script>two()</script>", texts: ["one()", "two()"] },
  { name: "a closing tag in capitals or with a space", kind: "script",
    html: "<SCRIPT>one()</SCRIPT ><script>two()</script>", texts: ["one()", "two()"] },
  { name: "an element named like a script is not one", kind: "script",
    html: "<scripts>no()</scripts>", texts: [] },
  { name: "line ends as the parser makes them: CR LF and CR become LF", kind: "script",
    html: "<script>a()\r\nb()\rc()</script>", texts: ["a()\nb()\nc()"] },
  { name: "text beyond ASCII, hashed as UTF-8", kind: "script",
    html: "<script>title = \"LHA \u2014 \u00e9\u00e9\";</script>", texts: ["title = \"LHA \u2014 \u00e9\u00e9\";"] },
  { name: "styles, the one in noscript too", kind: "style",
    html: "<style>\n  a { b: c; }\n</style><noscript><style>d { e: f; }</style></noscript>",
    texts: ["\n  a { b: c; }\n", "d { e: f; }"] },
  { name: "a style attribute is no style element", kind: "style",
    html: '<div style="color: red"></div>', texts: [] },
  { name: "scripts are not styles", kind: "style", html: "<script>a()</script>", texts: [] },
];

describe("inline hashes", () => {
  for (const { name, kind, html, texts } of cases) {
    test(name, () => assert.deepEqual(inlineHashes(html, kind), texts.map(source)));
  }
});

describe("the policy filled in", () => {
  const template = "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'self' " +
                   "@SCRIPT_HASHES@; style-src @STYLE_HASHES@\">";

  test("each inline element's hash once, in its directive", () => {
    const page = withContentPolicy(template + "<style>s</style><script>a()</script>" +
                                   "<script>a()</script><script src=\"b.js\"></script>");
    assert.ok(page.startsWith(`<meta http-equiv="Content-Security-Policy" content="script-src 'self' ` +
                              `${source("a()")}; style-src ${source("s")}">`), page);
  });

  test("with no inline element a directive keeps only its other sources", () => {
    const page = withContentPolicy(template);
    assert.ok(page.startsWith(`<meta http-equiv="Content-Security-Policy" content="script-src 'self' ; ` +
                              "style-src \">"), page);
  });

  for (const missing of ["@SCRIPT_HASHES@", "@STYLE_HASHES@"]) {
    test(`a template without ${missing} is an error`, () => {
      assert.throws(() => withContentPolicy(template.replace(missing, "")), new RegExp(missing));
    });
  }
});
