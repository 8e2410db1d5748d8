// The web build's figures: the folder's transfer size gzip-compressed, and the time from the
// start of navigation to the first complete frame (the title screen and menu drawn, the guide
// waiting for input) in headless Chromium, a fresh browser context for each run so that
// nothing is cached. Usage: node bench/web_bench.mjs [--runs N]
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { launchBrowser, serveSite, siteDirectory } from "../tests/web/browser.mjs";

const runsIndex = process.argv.indexOf("--runs");
const runs = runsIndex > 0 ? Number(process.argv[runsIndex + 1]) : 10;

const sizeTarget = 150 * 1024;
const frameTarget = 150;

function folderSizes() {
  let raw = 0;
  let compressed = 0;
  const files = [];
  for (const name of readdirSync(siteDirectory).sort()) {
    const bytes = readFileSync(join(siteDirectory, name));
    const gzipped = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    compressed += gzipped;
    files.push({ name, raw: bytes.length, gzipped });
  }
  return { raw, compressed, files };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function firstFrames(url) {
  const { browser, close } = await launchBrowser();
  const frames = [];
  try {
    for (let run = 0; run < runs + 1; ++run) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 1000, height: 700 });
      await page.goto(url);
      await page.waitForFunction(() => window.lhaGuide?.status.firstFrameMilliseconds !== null);
      const frame = await page.evaluate(() => window.lhaGuide.status.firstFrameMilliseconds);
      if (run > 0) frames.push(frame);  // the first run warms the browser itself up
      await context.close();
    }
  } finally {
    await close();
  }
  return frames;
}

const kilobytes = (bytes) => (bytes / 1024).toFixed(1) + " KB";
const sizes = folderSizes();
const server = await serveSite();
let frames;
try {
  frames = await firstFrames(server.url);
} finally {
  await server.close();
}

console.log("| File | bytes | gzip -9 |");
console.log("| --- | ---: | ---: |");
for (const file of sizes.files) {
  console.log(`| ${file.name} | ${file.raw.toLocaleString("en")} | ${file.gzipped.toLocaleString("en")} |`);
}
console.log(`| all | ${sizes.raw.toLocaleString("en")} | ${sizes.compressed.toLocaleString("en")} |`);
console.log("");
console.log("| Measure | median | worst | Target |");
console.log("| --- | ---: | ---: | --- |");
console.log(`| transfer size, gzip-compressed | ${kilobytes(sizes.compressed)} | | < ${sizeTarget / 1024} KB |`);
console.log(`| navigation to the first complete frame (${runs} runs) | ${median(frames).toFixed(1)} ms | ` +
            `${Math.max(...frames).toFixed(1)} ms | < ${frameTarget} ms |`);
const met = sizes.compressed < sizeTarget && median(frames) < frameTarget;
process.exitCode = met ? 0 : 1;
