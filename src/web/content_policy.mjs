// The page's Content-Security-Policy: the template's policy names no inline script or style
// of its own, only the places for their hashes, which are taken here from the page as it is
// written, so that the policy allows exactly the inline elements the page carries.
import { createHash } from "node:crypto";

// The place of each element's hashes in the template's policy.
const placeholders = { script: "@SCRIPT_HASHES@", style: "@STYLE_HASHES@" };

// The policy's source for each inline element of the kind ("script" or "style") in the page,
// in the page's order: a <script> with a src is not inline. The browser hashes the element's
// text as parsed, in UTF-8, its line ends already made LF, and raw: a script or style holds no
// markup, so its text ends at the first closing tag. The page's other text (the screen's,
// the picture's) has its "<" escaped, so no element is found inside it.
export function inlineHashes(html, kind) {
  const element = new RegExp(`<${kind}(\\s[^>]*)?>([\\s\\S]*?)</${kind}\\s*>`, "gi");
  const hashes = [];
  for (const [, attributes = "", text] of html.matchAll(element)) {
    if (kind === "script" && /\ssrc\s*=/i.test(" " + attributes)) continue;
    const digest = createHash("sha256").update(text.replace(/\r\n?/g, "\n"), "utf8").digest("base64");
    hashes.push(`'sha256-${digest}'`);
  }
  return hashes;
}

// The page with its policy's hashes filled in, each once (none leaves the directive's other
// sources, or none at all, which allows nothing). The page's inline elements must not change
// after this; a template without a place for the hashes is an error, not a page without a
// policy.
export function withContentPolicy(html) {
  let page = html;
  for (const [kind, placeholder] of Object.entries(placeholders)) {
    if (!page.includes(placeholder)) throw new Error(`the page's policy has no ${placeholder}`);
    const sources = [...new Set(inlineHashes(html, kind))];
    page = page.replace(placeholder, () => sources.join(" "));
  }
  return page;
}
