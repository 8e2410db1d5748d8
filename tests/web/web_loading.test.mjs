// The page as it loads and comes back: the first paint already the title screen, taken over
// without a change or a shift; keys typed meanwhile kept; an address that opens a topic; a reload with no network once the
// page has been visited; what a screen reader is told when the bar moves; and the shipped
// site without the tests' hooks.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, openGuide, press, serveSite, shippedSiteDirectory,
         siteDirectory } from "./browser.mjs";
import { assertScreen, barRow, firstItemRow, golden, screenshotPixels,
         waitingFor } from "./guide_page.mjs";

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// A page whose module is held back until release(): the page as it stands while loading. A
// context of its own, so that no service worker of an earlier visit serves the module.
async function openHeld(url) {
  const context = await browser.browser.createBrowserContext();
  const page = await context.newPage();
  const messages = [];
  page.on("console", (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => messages.push(`pageerror: ${error.message}`));
  await page.setViewport({ width: 1000, height: 700 });
  await page.setRequestInterception(true);
  const held = [];
  let releasing = false;
  page.on("request", (request) => {
    if (!releasing && request.url().includes("lha-guide.wasm")) held.push(request);
    else request.continue();
  });
  // Layout shifts from the start, for the test to read.
  await page.evaluateOnNewDocument(() => {
    window.layoutShifts = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.layoutShifts += entry.value;
    }).observe({ type: "layout-shift", buffered: true });
  });
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0);
  const release = async () => {
    releasing = true;
    await page.waitForFunction(() => true);
    for (const request of held.splice(0)) request.continue();
  };
  // A context closed while its service worker still installs has taken Chromium down here.
  const close = async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.close();
  };
  return { page, messages, release, close };
}

// The sixteen colours of the VGA text mode, as the screen draws them.
const vgaColours = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

// Each cell's colours in a screenshot: those of the sixteen that fill three of its pixels or
// more, its background and whatever is drawn on it (a letter's edges, smoothed, are none of
// them).
async function cellColours(page) {
  await screenshotPixels(page);
  return page.evaluate((palette) => {
    const vga = new Set(palette);
    const colours = [];
    for (let row = 1; row <= 25; ++row) {
      for (let column = 1; column <= 80; ++column) {
        const counts = new Map();
        for (const pixel of window.cellPixels(column, row).flat()) {
          if (vga.has(pixel)) counts.set(pixel, (counts.get(pixel) ?? 0) + 1);
        }
        colours.push([...counts].filter(([, count]) => count >= 3).map(([colour]) => colour)
          .sort((a, b) => a - b).join(" "));
      }
    }
    return colours;
  }, vgaColours);
}

describe("loading", () => {
  test("the first paint is the title screen, and the running guide takes it over unchanged", async () => {
    const server = await serveSite(siteDirectory);
    const { page, messages, release, close } = await openHeld(server.url);
    // Painted, and the guide not yet running.
    assert.equal(await page.evaluate(() => window.lhaGuide.status.state), "loading");
    const text = await page.evaluate(() => [...document.getElementById("text").children].map((row) => row.textContent));
    const goldenText = golden("title_screen").split("\n").slice(0, 25).map((line) => line.trimEnd());
    assert.deepEqual(text, goldenText, "the screen's text is the title screen's");
    const before = await cellColours(page);
    await release();
    await waitingFor(page, "keyPoll");
    await assertScreen(page, "title_screen");
    assert.equal(await page.evaluate(() => document.getElementById("first-paint")), null, "the canvas took over");
    const after = await cellColours(page);
    const changed = before.filter((colour, i) => colour !== after[i]).length;
    assert.equal(changed, 0, `${changed} cells look different once the guide runs`);
    assert.equal(await page.evaluate(() => window.layoutShifts), 0, "no layout shift");
    assert.deepEqual(messages, []);
    await close();
    await server.close();
  });

  test("keys typed while the guide loads are kept, 15 as the PC keyboard keeps them", async () => {
    const server = await serveSite(siteDirectory);
    const first = await openHeld(server.url);
    // Two downs and Enter: the third topic.
    for (const key of ["ArrowDown", "ArrowDown", "Enter"]) await first.page.keyboard.press(key);
    await first.release();
    await waitingFor(first.page, "keyRead");
    await assertScreen(first.page, "topic_3");
    await first.close();
    // Sixteen downs: the fifteen kept move the bar from the first entry round to the last.
    const second = await openHeld(server.url);
    for (let i = 0; i < 16; ++i) await second.page.keyboard.press("ArrowDown");
    await second.release();
    await waitingFor(second.page, "keyPoll");
    assert.equal(await barRow(second.page), firstItemRow + 15 % 14);
    assert.deepEqual([...first.messages, ...second.messages], []);
    await second.close();
    await server.close();
  });
});

// The address's fragment names a topic as the command line does; one that names none is the
// title. Either way the picture the page was built with, the title, is withheld while the
// guide loads, and the first frame the page shows is the guide's own first.
describe("an address naming a topic", () => {
  for (const [fragment, screen] of [["#6", "topic_6"], ["#adding", "topic_6"],
                                    ["#extracting%20a%20file", "topic_8"],
                                    ["#nonsense", "title_screen"], ["#all", "title_screen"],
                                    ["#%E0", "title_screen"]]) {
    test(`${fragment} opens ${screen}, with nothing shown before it`, async () => {
      const server = await serveSite(siteDirectory);
      const { page, messages, release, close } = await openHeld(server.url + fragment);
      assert.equal(await page.evaluate(() => window.lhaGuide.status.state), "loading");
      // The canvas, black, and nothing on it.
      const whileLoading = await cellColours(page);
      assert.deepEqual(whileLoading.filter((colours) => colours !== "0"), [],
                       "cells painted while the guide loads");
      await release();
      const topic = screen !== "title_screen";
      await waitingFor(page, topic ? "keyRead" : "keyPoll");
      await assertScreen(page, screen);
      assert.equal(await page.evaluate(() => window.lhaGuide.status.waits), 1,
                   "the guide showed a screen before this one");
      if (topic) {
        await press(page, " ");
        await assertScreen(page, "title_screen");
        assert.equal(await barRow(page), firstItemRow);
      }
      assert.deepEqual(messages, []);
      await close();
      await server.close();
    });
  }
});

describe("offline and installable", () => {
  test("after one visit the guide reloads with no network, and its manifest names it", async () => {
    const copy = mkdtempSync(join(tmpdir(), "lha-guide-site-"));
    cpSync(siteDirectory, copy, { recursive: true });
    const server = await serveSite(copy);
    const { page, messages } = await openGuide(browser.browser, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const session = await page.createCDPSession();
    const { errors } = await session.send("Page.getAppManifest");
    assert.deepEqual(errors, []);
    assert.deepEqual((await session.send("Page.getInstallabilityErrors")).installabilityErrors, []);
    const manifest = await page.evaluate(() => fetch("manifest.webmanifest").then((response) => response.json()));
    assert.equal(manifest.name, "LHA v2.13 command line guide");
    assert.ok(manifest.icons.length > 0);
    const icon = await page.evaluate((src) => fetch(src).then((response) => response.text()), manifest.icons[0].src);
    assert.match(icon, /^<svg /);
    await server.close();  // no network at all from here
    await page.reload();
    await waitingFor(page, "keyPoll");
    await assertScreen(page, "title_screen");
    await press(page, "g");
    await assertScreen(page, "topic_2");
    assert.deepEqual(messages.filter((message) => !message.startsWith("requestfailed")), []);
    await session.detach();
    await page.close();
    rmSync(copy, { recursive: true, force: true });
  });

  test("a new build is taken up on the next load", async () => {
    const copy = mkdtempSync(join(tmpdir(), "lha-guide-site-"));
    cpSync(siteDirectory, copy, { recursive: true });
    const server = await serveSite(copy);
    const context = await browser.browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitingFor(page, "keyPoll");
    // A new build deployed: a page and service worker of another content.
    const build = /data-build="([0-9a-f]+)"/.exec(readFileSync(join(copy, "index.html"), "utf8"))[1];
    for (const name of ["index.html", "sw.js"]) {
      const file = join(copy, name);
      writeFileSync(file, readFileSync(file, "utf8").replaceAll(build, "0".repeat(build.length))
        .replace("<h1>LHA v2.13 command line guide</h1>", "<h1>LHA v2.13 command line guide, new</h1>"));
    }
    await page.reload();
    await waitingFor(page, "keyPoll");
    assert.match(await page.evaluate(() => document.querySelector("h1").textContent), /, new$/);
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && /^lha-guide-0+$/.test(names[0]);
    });
    await context.close();
    await server.close();
    rmSync(copy, { recursive: true, force: true });
  });
});

// The accessibility tree's text, every node's name.
async function accessibleText(page) {
  const names = [];
  (function walk(node) {
    names.push(node.name ?? "");
    for (const child of node.children ?? []) walk(child);
  })(await page.accessibility.snapshot({ interestingOnly: false }));
  return names;
}

describe("screen readers", () => {
  test("a move of the bar is announced with the entry now highlighted", async () => {
    const server = await serveSite(siteDirectory);
    const { page, messages } = await openGuide(browser.browser, server.url);
    await press(page, "ArrowDown");
    await page.waitForFunction(() => document.getElementById("highlight").textContent !== "");
    assert.equal(await page.evaluate(() => document.getElementById("highlight").ariaLive), "polite");
    assert.ok((await accessibleText(page)).includes("General Format (Syntax)"));
    await press(page, "End");
    assert.ok((await accessibleText(page)).includes("Quit"));
    // A page's text is read as it opens: the live region holds it.
    await press(page, "g");
    assert.ok((await accessibleText(page)).some((name) => name.includes("General Format:")));
    assert.deepEqual(messages, []);
    await page.close();
    await server.close();
  });
});

describe("the shipped site", () => {
  test("carries none of the tests' hooks", async () => {
    const server = await serveSite(shippedSiteDirectory);
    const page = await browser.browser.newPage();
    const messages = [];
    page.on("console", (message) => messages.push(`${message.type()}: ${message.text()}`));
    await page.goto(server.url + "?memory=0");
    // Running and waiting in its menu whatever the address says.
    await page.waitForFunction(() => performance.getEntriesByName("first complete frame").length > 0);
    assert.equal(await page.evaluate(() => typeof window.lhaGuide), "undefined");
    assert.doesNotMatch(readFileSync(join(shippedSiteDirectory, "index.html"), "utf8"), /lhaGuide|memory|LhaTest/);
    assert.doesNotMatch(readFileSync(join(shippedSiteDirectory, "lha-guide.js"), "utf8"), /LhaTest/);
    assert.deepEqual(messages, []);
    await page.close();
    await server.close();
  });
});
