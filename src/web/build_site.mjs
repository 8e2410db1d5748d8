// Writes the web site from the linked module: index.html with the program's own first frame
// in it (taken by running the same program under node until it first waits for input), so
// that the first paint is already the screen, the size of the machine's keyboard buffer and
// the layout script; lha-guide.js, the module's loader followed by the page script; the module
// itself; the service worker; the web app manifest and its icon, cut from that frame. The
// page's Content-Security-Policy allows its inline scripts and styles by their hashes. With
// --hooks the test build's hooks go into the page script.
// Usage: node build_site.mjs --site DIR --module MODULE.js --first-frame MODULE.js
//        --template index.html --layout-script web_layout.js --page-script web_page.js
//        --service-worker service_worker.js [--hooks FILE]
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { withContentPolicy } from "./content_policy.mjs";

const options = {};
for (let i = 2; i < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
}

const cellWidth = 9;   // the picture's units: the VGA text mode's 9 by 16 dots a cell
const cellHeight = 16;

// Runs the program until its first wait for input and returns what it showed then, with the
// instance, which knows the palette, the character set and the glyphs' shapes.
function firstFrame(modulePath) {
  const create = createRequire(import.meta.url)(modulePath);
  return new Promise((taken, failed) => {
    let frame = null;
    const instance = {
      wasmBinary: readFileSync(modulePath.replace(/\.js$/, ".wasm")),
      lhaShow(shown) { frame = { ...shown, cells: Uint8Array.from(shown.cells) }; },
      lhaWait(reason, timeout) {
        if (reason !== 2) {  // not a wait for the clock: the program waits for input
          taken({ frame, instance });
          return new Promise(() => {});
        }
        return new Promise((done) => setTimeout(done, Math.max(0, timeout)));
      },
      lhaWake() {},
      lhaStarted() {},
      lhaEnded(exitCode) { failed(new Error(`the program ended (${exitCode}) before it waited`)); },
    };
    create(instance).catch(failed);
  });
}

const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.codePointAt(0)};`);

function pictureOf(frame, instance) {
  const { columns, rows } = frame;
  const palette = [];
  for (let i = 0; i < 16; ++i) palette.push("#" + instance._LhaPaletteColour(i).toString(16).padStart(6, "0"));
  const codePoints = [];
  for (let i = 0; i < 256; ++i) codePoints.push(String.fromCodePoint(instance._LhaCodePoint(i)));
  const out = instance._LhaGlyphRectsBuffer() >> 2;
  const glyphs = [];
  for (let character = 0; character < 256; ++character) {
    const count = instance._LhaGlyphRects(character, cellWidth, cellHeight);
    glyphs.push(count === 0 ? null : Array.from(instance.HEAPF32.subarray(out, out + count * 4)));
  }
  const at = (column, row) => {
    const from = (row * frame.stride + column) * 2;
    return { character: frame.cells[from], attribute: frame.cells[from + 1] };
  };
  return { columns, rows, palette, codePoints, glyphs, at };
}

const number = (value) => Number(value.toFixed(3)).toString();

// Whether the character is drawn in the font, not as rectangles or not at all.
function isLetter(picture, character) {
  const text = picture.codePoints[character];
  return !picture.glyphs[character] && text !== " " && text !== "\u00A0";
}

// The picture's elements for the cells from (left, top) to (right, bottom), exclusive, drawn
// as the page's canvas draws them: backgrounds, then line, block and shade characters as
// rectangles, then, with letters, the font's characters centred in their cells.
function svgContent(picture, left, top, right, bottom, { letters }) {
  const fills = new Map();  // colour -> path data
  const texts = new Map();  // colour -> text elements
  const add = (map, key, value) => map.set(key, (map.get(key) ?? "") + value);
  const rect = (x0, y0, x1, y1) => `M${number(x0)} ${number(y0)}H${number(x1)}V${number(y1)}H${number(x0)}Z`;
  for (let row = top; row < bottom; ++row) {
    for (let column = left; column < right;) {
      const background = picture.palette[(picture.at(column, row).attribute >> 4) & 7];
      let end = column + 1;
      while (end < right && picture.palette[(picture.at(end, row).attribute >> 4) & 7] === background) ++end;
      add(fills, background, rect(column * cellWidth, row * cellHeight, end * cellWidth, (row + 1) * cellHeight));
      column = end;
    }
  }
  // A character drawn as rectangles is a pattern of one cell, laid over each run of such
  // cells at once; the font's characters are one text element a run of one colour.
  const patterns = new Map();  // id -> pattern element
  const glyphFills = new Map();
  const runs = [];
  let run = null;
  for (let row = top; row < bottom; ++row) {
    for (let column = left; column < right; ++column) {
      const { character, attribute } = picture.at(column, row);
      const foreground = picture.palette[attribute & 0x0F];
      const x = column * cellWidth, y = row * cellHeight;
      const rects = picture.glyphs[character];
      if (rects) {
        const id = `glyph-${character}-${attribute & 0x0F}`;
        if (!patterns.has(id)) {
          let d = "";
          for (let i = 0; i < rects.length; i += 4) d += rect(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
          patterns.set(id, `<pattern id="${id}" width="${cellWidth}" height="${cellHeight}" ` +
                           `patternUnits="userSpaceOnUse"><path fill="${foreground}" d="${d}"/></pattern>`);
        }
        let end = column + 1;
        while (end < right && picture.at(end, row).character === character &&
               (picture.at(end, row).attribute & 0x0F) === (attribute & 0x0F)) ++end;
        add(glyphFills, `url(#${id})`, rect(x, y, end * cellWidth, y + cellHeight));
        column = end - 1;
        continue;
      }
      if (!letters || !isLetter(picture, character)) continue;
      const text = picture.codePoints[character];
      if (run?.foreground !== foreground || run.row !== row) {
        run = { foreground, row, xs: [], text: "" };
        runs.push(run);
      }
      run.xs.push(x + cellWidth / 2);
      run.text += text;
    }
  }
  for (const { foreground, row, xs, text } of runs) {
    add(texts, foreground, `<text x="${xs.join(" ")}" y="${row * cellHeight + cellHeight / 2}">` +
                           `${escapeHtml(text)}</text>`);
  }
  let svg = patterns.size ? `<defs>${[...patterns.values()].join("")}</defs>` : "";
  for (const [colour, d] of fills) svg += `<path fill="${colour}" d="${d}"/>`;
  for (const [colour, d] of glyphFills) svg += `<path fill="${colour}" d="${d}"/>`;
  for (const [colour, elements] of texts) svg += `<g fill="${colour}">${elements}</g>`;
  return svg;
}

const svgText = 'font-family="monospace" font-size="12.8" text-anchor="middle" dominant-baseline="central"';

// The first picture's backgrounds, lines and blocks; its letters are the text layer's, coloured
// until the canvas takes over, so that the first paint lays out the screen's text only once.
function firstPaint(picture) {
  return `<svg id="first-paint" aria-hidden="true" viewBox="0 0 ${picture.columns * cellWidth} ` +
         `${picture.rows * cellHeight}" preserveAspectRatio="none" shape-rendering="crispEdges">` +
         `${svgContent(picture, 0, 0, picture.columns, picture.rows, { letters: false })}</svg>`;
}

// The screen's text a row a line, its letters in runs of one colour (class "f" and the colour's
// number); the rest, drawn by the picture beneath, uncoloured. With it, the colours it used.
function screenText(picture) {
  let rows = "";
  const colours = new Set();
  for (let row = 0; row < picture.rows; ++row) {
    let line = "";
    let lastColumn = -1;
    for (let column = 0; column < picture.columns; ++column) {
      if (!/^\s$/u.test(picture.codePoints[picture.at(column, row).character])) lastColumn = column;
    }
    let open = -1;  // the colour of the open run
    for (let column = 0; column <= lastColumn; ++column) {
      const { character, attribute } = picture.at(column, row);
      const text = picture.codePoints[character];
      const colour = isLetter(picture, character) ? attribute & 0x0F : -1;
      // A space goes on in the open run; anything else of another colour ends it.
      if (colour !== open && (colour !== -1 || text !== " ")) {
        if (open !== -1) line += "</span>";
        if (colour !== -1) {
          line += `<span class="f${colour}">`;
          colours.add(colour);
        }
        open = colour;
      }
      line += escapeHtml(text);
    }
    if (open !== -1) line += "</span>";
    rows += `<div>${line}</div>`;
  }
  return { rows, colours };
}

// The colours of the letters in the first paint, for the classes screenText gave them.
function letterColours(picture, colours) {
  return [...colours].sort((a, b) => a - b)
    .map((colour) => `  #text.first-paint .f${colour} { color: ${picture.palette[colour]}; }`).join("\n");
}

// The icon: a square around the screen's block graphics (Unicode's block elements), a cell
// of the background around them.
function icon(picture) {
  let left = picture.columns, top = picture.rows, right = 0, bottom = 0;
  for (let row = 0; row < picture.rows; ++row) {
    for (let column = 0; column < picture.columns; ++column) {
      const code = picture.codePoints[picture.at(column, row).character].codePointAt(0);
      if (code >= 0x2580 && code <= 0x259F) {
        left = Math.min(left, column); right = Math.max(right, column + 1);
        top = Math.min(top, row); bottom = Math.max(bottom, row + 1);
      }
    }
  }
  if (right === 0) [left, top, right, bottom] = [0, 0, picture.columns, picture.rows];
  left = Math.max(0, left - 1); top = Math.max(0, top - 1);
  right = Math.min(picture.columns, right + 1); bottom = Math.min(picture.rows, bottom + 1);
  const x0 = left * cellWidth, y0 = top * cellHeight, x1 = right * cellWidth, y1 = bottom * cellHeight;
  const side = Math.max(x1 - x0, y1 - y0);
  const x = (x0 + x1 - side) / 2, y = (y0 + y1 - side) / 2;
  const background = picture.palette[(picture.at(left, top).attribute >> 4) & 7];
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="${number(x)} ${number(y)} ${side} ${side}" ` +
         `shape-rendering="crispEdges" ${svgText}><rect x="${number(x)}" y="${number(y)}" ` +
         `width="${side}" height="${side}" fill="${background}"/>` +
         `${svgContent(picture, left, top, right, bottom, { letters: true })}</svg>\n`;
}

function meta(template, name) {
  return new RegExp(`<meta name="${name}" content="([^"]*)">`).exec(template)?.[1] ?? "";
}

const site = resolve(options.site);
const template = readFileSync(options.template, "utf8");
const { frame, instance } = await firstFrame(resolve(options["first-frame"]));
const picture = pictureOf(frame, instance);
const hooks = options.hooks ? readFileSync(options.hooks, "utf8") : "";
// The scripts without their comment lines, which the page's first paint would wait for.
const withoutComments = (text) => text.split("\n").filter((line) => !/^\s*\/\//.test(line)).join("\n");
const layoutScript = withoutComments(readFileSync(options["layout-script"], "utf8"));
const pageScript = withoutComments(readFileSync(options["page-script"], "utf8").replace("  /* test hooks */\n", hooks));
const modulePath = resolve(options.module);
mkdirSync(site, { recursive: true });
const loader = readFileSync(modulePath, "utf8") + "\n" + pageScript;
copyFileSync(modulePath.replace(/\.js$/, ".wasm"), join(site, "lha-guide.wasm"));
const iconSvg = icon(picture);
const manifest = JSON.stringify({
  name: /<title>([^<]*)<\/title>/.exec(template)[1],
  short_name: meta(template, "application-name"),
  description: meta(template, "description"),
  start_url: "./",
  scope: "./",
  display: "standalone",
  background_color: picture.palette[(picture.at(0, 0).attribute >> 4) & 7],
  theme_color: meta(template, "theme-color"),
  icons: [{ src: "icon.svg", sizes: "any", type: "image/svg+xml", purpose: "any" }],
}, null, 2) + "\n";
const text = screenText(picture);
const page = template
  .replaceAll("@COLUMNS@", String(picture.columns))
  .replaceAll("@ROWS@", String(picture.rows))
  .replaceAll("@TYPE_AHEAD@", String(instance._LhaTypeAheadCapacity()))
  .replace("@FIRST_PAINT@", () => firstPaint(picture))
  .replace("@SCREEN_TEXT@", () => text.rows)
  .replace("@LETTER_COLOURS@", () => letterColours(picture, text.colours))
  .replace("@LAYOUT_SCRIPT@", () => layoutScript.trimEnd());
const hash = createHash("sha256");
for (const part of [page, iconSvg, manifest, loader, readFileSync(join(site, "lha-guide.wasm"))]) {
  hash.update(part);
}
const build = hash.digest("hex").slice(0, 16);
// The policy's hashes last, from the page's inline scripts and styles as written.
writeFileSync(join(site, "index.html"), withContentPolicy(page.replaceAll("@BUILD@", build)));
writeFileSync(join(site, "lha-guide.js"), loader);
writeFileSync(join(site, "sw.js"), readFileSync(options["service-worker"], "utf8").replaceAll("@BUILD@", build));
writeFileSync(join(site, "manifest.webmanifest"), manifest);
writeFileSync(join(site, "icon.svg"), iconSvg);
process.exit(0);
