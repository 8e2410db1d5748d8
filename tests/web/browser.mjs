// Opens the web build in the installed Chromium, headless: a static server of its own on a
// free port of 127.0.0.1, a fresh profile, and every console message and page error kept so
// that a test can require that there were none.
import { spawnSync } from "node:child_process";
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

// Chromium keeps its sandbox wherever it can make one. Root gets --no-sandbox, which Chromium
// otherwise refuses; so does a machine where the sandbox cannot start (no unprivileged user
// namespaces and no setuid sandbox: a chroot, a container's default settings), found when a
// launch fails and Chromium itself says so, and said in one line.
let withoutSandbox = process.getuid?.() === 0;

function sandboxCannotStart(executablePath, args) {
  const profile = mkdtempSync(join(tmpdir(), "lha-guide-chromium-"));
  const probe = spawnSync(executablePath,
                          [...args, `--user-data-dir=${profile}`, "--dump-dom", "about:blank"],
                          { encoding: "utf8", timeout: 60_000,
                            stdio: ["ignore", "ignore", "pipe"] });
  rmSync(profile, { recursive: true, force: true });
  return /No usable sandbox/.test(probe.stderr ?? "");
}

// With scaleFactor, Chromium runs at that device pixel ratio as a real screen would (not the
// DevTools emulation of one): browser zoom is the same, a ratio times the screen's own. With
// scrollBars, a page that overflows shows scroll bars that take its room, as a desktop
// browser's do, not the headless browser's hidden ones.
export async function launchBrowser({ scaleFactor = null, scrollBars = false } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "lha-guide-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync"];
  if (scaleFactor !== null) args.push(`--force-device-scale-factor=${scaleFactor}`);
  const executablePath = findChromium();
  const launch = () => puppeteer.launch({
    executablePath, headless: true, pipe: true,
    ignoreDefaultArgs: scrollBars ? ["--hide-scrollbars"] : [],
    args: [...args, `--user-data-dir=${profile}`, ...(withoutSandbox ? ["--no-sandbox"] : [])],
  });
  let browser;
  try {
    browser = await launch();
  } catch (error) {
    if (withoutSandbox || !sandboxCannotStart(executablePath, args)) throw error;
    console.log("Chromium cannot make its sandbox on this machine: running it with --no-sandbox");
    withoutSandbox = true;
    browser = await launch();
  }
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of the guide, 1000 by 700 CSS pixels, waiting in its first wait for input (or
// ended). Console messages and page errors go to messages.
export async function openGuide(browser, url, { query = "" } = {}) {
  const page = await browser.newPage();
  const messages = [];
  page.on("console", (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => messages.push(`pageerror: ${error.message}`));
  page.on("requestfailed", (request) => messages.push(`requestfailed: ${request.url()}`));
  await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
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
