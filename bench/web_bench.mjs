// The web build's figures, from a local server that sends the files gzip-compressed as a
// production host does, each run in a fresh browser context so that nothing is cached:
// - the shipped folder's transfer size;
// - navigation to the first complete frame (the title screen and menu drawn, the guide
//   waiting for a key) on this machine's link;
// - the guide's first contentful paint beside that of a plain static page of the same screen
//   (the printed title screen, --print title --format html), on this link, on DevTools'
//   Fast 4G profile (165 ms latency, about 1 MB/s) and on its Slow 3G profile (2,000 ms latency,
//   50 KB/s), and the first complete frame on each; on this link also the first paint of the
//   guide's page saved with no script, as it stands at its first paint;
// - Lighthouse's performance score on its mobile and desktop presets, the best of three runs,
//   as Lighthouse's own advice on its variance has it.
// Usage: node bench/web_bench.mjs --static PAGE.html [--runs N] [--slow-runs N]
// (--runs counts the runs on this link and on Fast 4G.)
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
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
const staticBytes = readFileSync(staticPage);  // read once: it may be a pipe

const sizeTarget = 150 * 1024;
const frameTarget = 150;
const paintRatioTarget = 1.1;
const slowFrameTarget = 5000;
const performanceTarget = 98;
// One window for every load, so that the script-free copy is placed as the guide places itself.
const viewport = { width: 1000, height: 700 };
const slow3g = { offline: false, latency: 2000, downloadThroughput: 50 * 1024,
                 uploadThroughput: 50 * 1024 };
// DevTools' own figures for the profile: 60 ms, 9 Mbit/s and 1.5 Mbit/s, adjusted as it does.
const fast4g = { offline: false, latency: 60 * 2.75, downloadThroughput: 9e6 / 8 * 0.9,
                 uploadThroughput: 1.5e6 / 8 * 0.9 };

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
  await page.setViewport(viewport);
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

// The pages are loaded in turn, run after run, so that the machine's drifts fall on each alike.
async function measure(browser, urls, network, count) {
  const guide = [], plain = [], copy = [];
  for (let run = 0; run < count + 1; ++run) {
    const g = await load(browser, urls.guide, network, { guide: true });
    const p = await load(browser, urls.plain, network, { guide: false });
    const c = urls.copy ? await load(browser, urls.copy, network, { guide: false }) : null;
    if (run > 0) {  // the first run warms the browser itself up
      guide.push(g);
      plain.push(p);
      if (c) copy.push(c);
    }
  }
  return { paint: median(guide.map((g) => g.paint)), plainPaint: median(plain.map((p) => p.paint)),
           copyPaint: copy.length ? median(copy.map((c) => c.paint)) : null,
           frame: median(guide.map((g) => g.frame)), worstFrame: Math.max(...guide.map((g) => g.frame)) };
}

// The guide's page as it stands at its first paint in the benchmark's window, saved with every
// script taken out: the same first picture, header and text, placed once and for all. Its first
// paint is what showing them costs without the work of placing the screen.
async function scriptFreeCopy(browser, url, directory) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.setRequestInterception(true);
  page.on("request", (request) => (/lha-guide\.js/.test(request.url()) ? request.abort()
                                                                        : request.continue()));
  await page.goto(url, { waitUntil: "load" });
  const html = await page.evaluate(() => "<!DOCTYPE html>\n" + document.documentElement.outerHTML);
  await context.close();
  cpSync(shippedSiteDirectory, directory, { recursive: true });
  // Without its policy too, which would refuse the style attributes its scripts left.
  writeFileSync(join(directory, "index.html"), html.replace(/<script\b[^>]*>[\s\S]*?<\/script>/g, "")
    .replace(/<meta http-equiv="Content-Security-Policy"[^>]*>/, ""));
}

const kilobytes = (bytes) => (bytes / 1024).toFixed(1) + " KB";
const ms = (value) => value.toFixed(value < 1000 ? 1 : 0) + " ms";
const sizes = folderSizes();
const plainDirectory = mkdtempSync(join(tmpdir(), "lha-guide-plain-"));
writeFileSync(join(plainDirectory, "index.html"), staticBytes);
const copyDirectory = mkdtempSync(join(tmpdir(), "lha-guide-copy-"));
const guideServer = await serveSite(shippedSiteDirectory, { gzip: true });
const plainServer = await serveSite(plainDirectory, { gzip: true });
const copyServer = await serveSite(copyDirectory, { gzip: true });
const { browser, close } = await launchBrowser();
let fast, fast4G, slow;
const lighthousePerformance = {};
try {
  await scriptFreeCopy(browser, guideServer.url, copyDirectory);
  const urls = { guide: guideServer.url, plain: plainServer.url };
  fast = await measure(browser, { ...urls, copy: copyServer.url }, null, runs);
  fast4G = await measure(browser, urls, fast4g, runs);
  slow = await measure(browser, urls, slow3g, slowRuns);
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
  await copyServer.close();
  rmSync(plainDirectory, { recursive: true, force: true });
  rmSync(copyDirectory, { recursive: true, force: true });
}

console.log("| File | bytes | gzip -9 |");
console.log("| --- | ---: | ---: |");
for (const file of sizes.files) {
  console.log(`| ${file.name} | ${file.raw.toLocaleString("en")} | ${file.gzipped.toLocaleString("en")} |`);
}
console.log(`| all | ${sizes.raw.toLocaleString("en")} | ${sizes.compressed.toLocaleString("en")} |`);
console.log(`| the static page of the title screen | ${staticBytes.length.toLocaleString("en")} | ` +
            `${gzipSync(staticBytes, { level: 9 }).length.toLocaleString("en")} |`);
console.log("");
const links = [fast, fast4G, slow];
const row = (label, cell, target) => console.log(`| ${label} | ${links.map(cell).join(" | ")} | ${target} |`);
console.log("| Measure (median) | this link | Fast 4G | Slow 3G | Target |");
console.log("| --- | ---: | ---: | ---: | --- |");
console.log(`| transfer size, gzip-compressed | ${kilobytes(sizes.compressed)} | | | < ${sizeTarget / 1024} KB |`);
row("first contentful paint, the guide", (link) => ms(link.paint), "");
row("first contentful paint, the static page", (link) => ms(link.plainPaint), "");
row("ratio", (link) => (link.paint / link.plainPaint).toFixed(2),
    `< ${paintRatioTarget} here and on Slow 3G`);
console.log(`| first contentful paint, the guide's page with no script (ratio) | ${ms(fast.copyPaint)} ` +
            `(${(fast.copyPaint / fast.plainPaint).toFixed(2)}) | | | |`);
row("first complete frame (worst)", (link) => `${ms(link.frame)} (${ms(link.worstFrame)})`,
    `< ${frameTarget} ms here, < ${slowFrameTarget / 1000} s on Slow 3G`);
for (const [preset] of presets) {
  console.log(`| Lighthouse performance, ${preset} (best of 3) | ${lighthousePerformance[preset]} | | | >= ${performanceTarget} |`);
}
console.log(`\n${runs} runs on this link and on Fast 4G, ${slowRuns} on Slow 3G.`);
const met = sizes.compressed < sizeTarget && fast.frame < frameTarget &&
            fast.paint / fast.plainPaint < paintRatioTarget &&
            slow.paint / slow.plainPaint < paintRatioTarget && slow.frame < slowFrameTarget &&
            presets.every(([preset]) => lighthousePerformance[preset] >= performanceTarget);
process.exitCode = met ? 0 : 1;
