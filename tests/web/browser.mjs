// Opens the web build in the installed Chromium, headless: a static server of its own on a
// free port of 127.0.0.1, a fresh profile, and every console message and page error kept so
// that a test can require that there were none.
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, statSync, accessSync, constants } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import puppeteer from "puppeteer-core";

const here = new URL(".", import.meta.url).pathname;
// The test build of the site, which carries the tests' hooks, and the site as it ships.
export const siteDirectory = resolve(process.env.LHA_WEB_SITE ?? join(here, "../../build/web/test-site"));
export const shippedSiteDirectory = resolve(process.env.LHA_WEB_SHIPPED_SITE ??
                                            join(here, "../../build/web/site"));

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
};

// Serves the folder as any static file server would; with gzip, compressed for a browser that
// takes it, as a production host sends it.
export function serveSite(directory = siteDirectory, { gzip = false } = {}) {
  const root = resolve(directory);
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      response.writeHead(400).end();  // a malformed escape: answered, not thrown in the server
      return;
    }
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    // Only files inside the folder: not a sibling whose name merely starts with the folder's.
    if (!file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      const headers = { "Content-Type": contentTypes[extname(file)] ?? "application/octet-stream",
                        "Cache-Control": "no-store" };
      if (gzip && /\bgzip\b/.test(request.headers["accept-encoding"] ?? "")) {
        headers["Content-Encoding"] = "gzip";
        headers.Vary = "Accept-Encoding";
        response.writeHead(200, headers);
        response.end(gzipSync(body, { level: 9 }));
        return;
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((ready) => {
    server.listen(0, "127.0.0.1", () => ready({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => server.close(done)),
    }));
  });
}

function executable(path) {
  try {
    accessSync(path, constants.X_OK);
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

// CHROMIUM names the browser; otherwise the first chromium or chrome on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const directory of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome", "chrome"]) {
      const candidate = join(directory, name);
      if (directory && executable(candidate)) return candidate;
    }
  }
  throw new Error("no Chromium found: install chromium or set CHROMIUM to its path");
}

// With scaleFactor, Chromium runs at that device pixel ratio as a real screen would (not the
// DevTools emulation of one), in a window of window = [width, height] CSS pixels that pages
// fill as they are: browser zoom is the same, a ratio times the screen's own.
export async function launchBrowser({ scaleFactor = null, window = null } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "lha-guide-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
  if (scaleFactor !== null) args.push(`--force-device-scale-factor=${scaleFactor}`);
  if (window !== null) args.push(`--window-size=${window[0]},${window[1]}`);
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true,
                                           pipe: true,
                                           ...(window !== null ? { defaultViewport: null } : {}) });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of the guide, waiting in its first wait for input (or ended). Console messages and
// page errors go to messages.
// viewport: false keeps the window's own size and ratio.
export async function openGuide(browser, url, { width = 1000, height = 700, query = "",
                                                 deviceScaleFactor = 1, viewport = true } = {}) {
  const page = await browser.newPage();
  const messages = [];
  page.on("console", (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => messages.push(`pageerror: ${error.message}`));
  page.on("requestfailed", (request) => messages.push(`requestfailed: ${request.url()}`));
  if (viewport) await page.setViewport({ width, height, deviceScaleFactor });
  await page.goto(url + query);
  await page.waitForFunction(() => {
    const status = window.lhaGuide?.status;
    return status?.state === "ended" || (status?.waitReason ?? null) !== null;
  });
  return { page, messages };
}

// Waits until the guide has handled everything handed in and waits for input again.
export async function settled(page, waitsBefore) {
  await page.waitForFunction((before) => {
    const status = window.lhaGuide.status;
    return status.state === "ended" || (status.waits > before && status.waitReason !== null &&
                                        status.waitReason !== "clockRead");
  }, {}, waitsBefore);
}

export async function press(page, key, modifiers = []) {
  const before = await page.evaluate(() => window.lhaGuide.status.waits);
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
  await settled(page, before);
}
