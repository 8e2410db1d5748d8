// The guide's page as the browser tests see it: the screen in the golden files' form, where
// the menu's bar is, the centre of a cell, the pixels of a cell in a screenshot, and waits
// for the guide's states.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";

export const goldenDirectory = new URL("../guide/golden/", import.meta.url).pathname;
export const topicKeys = "IGCOFADELMPTS";  // each topic's hot key, in menu order
export const barColours = 0x0E;
export const firstItemRow = 4;  // 1-based rows of the menu's first and last items
export const lastItemRow = 17;
export const itemColumn = 29;

// The screen in the golden files' form: the text, then each attribute as a letter given in
// order of first appearance, with the legend between.
export function snapshot(screen) {
  const letters = new Map();
  let cells = "";
  for (const row of screen.attributes) {
    for (const attribute of row) {
      if (!letters.has(attribute)) letters.set(attribute, String.fromCharCode(97 + letters.size));
      cells += letters.get(attribute);
    }
    cells += "\n";
  }
  const legend = [...letters].sort((a, b) => a[1].localeCompare(b[1]))
    .map(([attribute, letter]) => ` ${letter}=${attribute.toString(16).toUpperCase().padStart(2, "0")}`);
  return screen.text.join("\n") + "\nattributes:" + legend.join("") + "\n" + cells;
}

export function golden(name) {
  return readFileSync(join(goldenDirectory, `${name}.txt`), "utf8");
}

export const screenOf = (page) => page.evaluate(() => window.lhaGuide.screen());
export const statusOf = (page) => page.evaluate(() => ({ ...window.lhaGuide.status }));

export async function assertScreen(page, name) {
  assert.equal(snapshot(await screenOf(page)), golden(name), `the screen is not ${name}`);
}

// The 1-based row of the menu's bar.
export async function barRow(page) {
  const screen = await screenOf(page);
  const rows = [];
  for (let row = firstItemRow; row <= lastItemRow; ++row) {
    if (screen.attributes[row - 1][itemColumn - 1] === barColours) rows.push(row);
  }
  assert.equal(rows.length, 1, "one bar in the menu");
  return rows[0];
}

// The centre of a 1-based cell, in the page's CSS pixels.
export async function cellCentre(page, column, row) {
  return page.evaluate((c, r) => {
    const box = document.querySelector("#grid canvas").getBoundingClientRect();
    return { x: box.left + (c - 0.5) * box.width / 80, y: box.top + (r - 0.5) * box.height / 25 };
  }, column, row);
}

// Waits until the guide waits for input for the reason given: "keyPoll" in the menu,
// "keyRead" at a page's prompt.
export function waitingFor(page, reason) {
  return page.waitForFunction((expected) => window.lhaGuide.status.waitReason === expected, {},
                              reason);
}

export async function waitsNow(page) {
  return page.evaluate(() => window.lhaGuide.status.waits);
}

export async function ended(page) {
  await page.waitForFunction(() => window.lhaGuide.status.state === "ended");
  return page.evaluate(() => {
    const line = document.getElementById("ended");
    return { exitCode: window.lhaGuide.status.exitCode, visible: !line.hidden,
             text: line.textContent, focused: document.activeElement?.textContent };
  });
}

// Decodes a screenshot in the page itself and reads pixels of 1-based cells from it.
export async function screenshotPixels(page) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data) => {
    // Decoded from its bytes, not loaded from a data: address, which the page's policy refuses.
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d", { willReadFrequently: true });
    context.drawImage(image, 0, 0);
    const box = document.querySelector("#grid canvas").getBoundingClientRect();
    const ratio = image.width / window.innerWidth;
    const cellWidth = box.width * ratio / 80, cellHeight = box.height * ratio / 25;
    // Every pixel of a cell as 0xRRGGBB, row by row.
    window.cellPixels = (column, row) => {
      const x = Math.round(box.left * ratio + (column - 1) * cellWidth);
      const y = Math.round(box.top * ratio + (row - 1) * cellHeight);
      const width = Math.round(box.left * ratio + column * cellWidth) - x;
      const height = Math.round(box.top * ratio + row * cellHeight) - y;
      const rgba = context.getImageData(x, y, width, height).data;
      const pixels = [];
      for (let py = 0; py < height; ++py) {
        const line = [];
        for (let px = 0; px < width; ++px) {
          const i = (py * width + px) * 4;
          line.push((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
        }
        pixels.push(line);
      }
      return pixels;
    };
    return { width: cellWidth, height: cellHeight };
  }, png);
}

export const cellPixels = (page, column, row) => page.evaluate((c, r) => window.cellPixels(c, r), column, row);
