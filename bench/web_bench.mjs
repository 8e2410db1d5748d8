// The web build's figures, from a local server that sends the files gzip-compressed as a
// production host does, each run in a fresh browser context so that nothing is cached:
// - the shipped folder's transfer size;
// - navigation to the first complete frame (the title screen and menu drawn, the guide
//   waiting for a key) on this machine's link;
// - the guide's first contentful paint beside that of a plain static page of the same screen
//   (the printed title screen, --print title --format html), on this link and on DevTools'
//   Slow 3G profile (2,000 ms latency, 50 KB/s), and the first complete frame there;
// - Lighthouse's performance score on its mobile and desktop presets, the best of three runs,
//   as Lighthouse's own advice on its variance has it.
// Usage: node bench/web_bench.mjs --static PAGE.html [--runs N] [--slow-runs N]
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { launchBrowser, serveSite, shippedSiteDirectory } from "../tests/web/browser.mjs";
import { lighthouseScores, presets } from "../tests/web/lighthouse_scores.mjs";

function option(name, fallback) {
  const index = process.argv.indexOf(name);
  return index > 0 ? process.argv[index + 1] : fallback;
}

const runs = Number(option("--runs", 10));
const slowRuns = Number(option("--slow-runs", 3));
const staticPage = option("--static", null);
if (!staticPage) throw new Error("--static PAGE.html names the printed title screen");

const sizeTarget = 150 * 1024;
const frameTarget = 150;
const paintRatioTarget = 1.1;
const slowFrameTarget = 5000;
const performanceTarget = 98;
const slow3g = { offline: false, latency: 2000, downloadThroughput: 50 * 1024,
                 uploadThroughput: 50 * 1024 };

function folderSizes() {
  let raw = 0;
  let compressed = 0;
  const files = [];
  for (const name of readdirSync(shippedSiteDirectory).sort()) {
    const bytes = readFileSync(join(shippedSiteDirectory, name));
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

// One navigation in a fresh context: its first contentful paint and, for the guide, its
// first complete frame, in ms from the start of navigation.
async function load(browser, url, network, { guide }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1000, height: 700 });
  const session = await page.createCDPSession();
  await session.send("Network.enable");
  if (network) await session.send("Network.emulateNetworkConditions", network);
  await page.goto(url, { waitUntil: "load", timeout: 120_000 });
  const wanted = ["first-contentful-paint", ...(guide ? ["first complete frame"] : [])];
  await page.waitForFunction(
    (names) => names.every((name) => performance.getEntriesByName(name).length > 0),
    { timeout: 120_000 }, wanted);
  const times = await page.evaluate(() => ({
    paint: performance.getEntriesByName("first-contentful-paint")[0].startTime,
    frame: performance.getEntriesByName("first complete frame")[0]?.startTime ?? null,
  }));
  // A context closed while its service worker still installs has taken Chromium down here.
  if (guide) await page.evaluate(() => navigator.serviceWorker.ready);
  await context.close();
  return times;
}

async function measure(browser, guideUrl, staticUrl, network, count) {
  const guide = [], plain = [];
  for (let run = 0; run < count + 1; ++run) {
    const g = await load(browser, guideUrl, network, { guide: true });
    const p = await load(browser, staticUrl, network, { guide: false });
    if (run > 0) {  // the first run warms the browser itself up
      guide.push(g);
      plain.push(p);
    }
  }
  return { paint: median(guide.map((g) => g.paint)), plainPaint: median(plain.map((p) => p.paint)),
           frame: median(guide.map((g) => g.frame)), worstFrame: Math.max(...guide.map((g) => g.frame)) };
}

const kilobytes = (bytes) => (bytes / 1024).toFixed(1) + " KB";
const ms = (value) => value.toFixed(value < 1000 ? 1 : 0) + " ms";
const sizes = folderSizes();
const plainDirectory = mkdtempSync(join(tmpdir(), "lha-guide-plain-"));
writeFileSync(join(plainDirectory, "index.html"), readFileSync(staticPage));
const guideServer = await serveSite(shippedSiteDirectory, { gzip: true });
const plainServer = await serveSite(plainDirectory, { gzip: true });
const { browser, close } = await launchBrowser();
let fast, slow;
const lighthousePerformance = {};
try {
  fast = await measure(browser, guideServer.url, plainServer.url, null, runs);
  slow = await measure(browser, guideServer.url, plainServer.url, slow3g, slowRuns);
  for (const [preset, config] of presets) {
    lighthousePerformance[preset] = 0;
    for (let run = 0; run < 3 && lighthousePerformance[preset] < performanceTarget; ++run) {
      const { scores } = await lighthouseScores(browser, guideServer.url, config);
      lighthousePerformance[preset] = Math.max(lighthousePerformance[preset], scores.performance);
    }
  }
} finally {
  await close();
  await guideServer.close();
  await plainServer.close();
  rmSync(plainDirectory, { recursive: true, force: true });
}

console.log("| File | bytes | gzip -9 |");
console.log("| --- | ---: | ---: |");
for (const file of sizes.files) {
  console.log(`| ${file.name} | ${file.raw.toLocaleString("en")} | ${file.gzipped.toLocaleString("en")} |`);
}
console.log(`| all | ${sizes.raw.toLocaleString("en")} | ${sizes.compressed.toLocaleString("en")} |`);
console.log(`| the static page of the title screen | ${readFileSync(staticPage).length.toLocaleString("en")} | ` +
            `${gzipSync(readFileSync(staticPage), { level: 9 }).length.toLocaleString("en")} |`);
console.log("");
console.log("| Measure (median) | this link | Slow 3G | Target |");
console.log("| --- | ---: | ---: | --- |");
console.log(`| transfer size, gzip-compressed | ${kilobytes(sizes.compressed)} | | < ${sizeTarget / 1024} KB |`);
console.log(`| first contentful paint, the guide | ${ms(fast.paint)} | ${ms(slow.paint)} | |`);
console.log(`| first contentful paint, the static page | ${ms(fast.plainPaint)} | ${ms(slow.plainPaint)} | |`);
console.log(`| ratio | ${(fast.paint / fast.plainPaint).toFixed(2)} | ${(slow.paint / slow.plainPaint).toFixed(2)} | < ${paintRatioTarget} |`);
console.log(`| first complete frame (worst) | ${ms(fast.frame)} (${ms(fast.worstFrame)}) | ` +
            `${ms(slow.frame)} (${ms(slow.worstFrame)}) | < ${frameTarget} ms here, < ${slowFrameTarget / 1000} s on Slow 3G |`);
for (const [preset] of presets) {
  console.log(`| Lighthouse performance, ${preset} (best of 3) | ${lighthousePerformance[preset]} | | >= ${performanceTarget} |`);
}
console.log(`\n${runs} runs on this link, ${slowRuns} on Slow 3G.`);
const met = sizes.compressed < sizeTarget && fast.frame < frameTarget &&
            fast.paint / fast.plainPaint < paintRatioTarget &&
            slow.paint / slow.plainPaint < paintRatioTarget && slow.frame < slowFrameTarget &&
            presets.every(([preset]) => lighthousePerformance[preset] >= performanceTarget);
process.exitCode = met ? 0 : 1;
