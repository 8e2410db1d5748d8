// The screen laid out for the device, in Chromium started at real device pixel ratios
// (browser zoom is the same: a ratio, and a window that many times smaller in CSS pixels):
// cells of whole device pixels as large as the window allows, the header where it fits,
// sharp pixels, and a pinch that zooms while a tap and a drag still work the menu.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, serveSite, settled, siteDirectory } from "./browser.mjs";
import { assertScreen, barRow, cellCentre, cellPixels, firstItemRow, screenshotPixels,
         waitingFor, waitsNow } from "./guide_page.mjs";

let server;
const browsers = new Map();  // scale factor -> a promise of the browser started at it

before(async () => {
  server = await serveSite(siteDirectory);
});

after(async () => {
  for (const browser of browsers.values()) await (await browser).close();
  await server?.close();
});

function browserAt(scaleFactor) {
  if (!browsers.has(scaleFactor)) browsers.set(scaleFactor, launchBrowser({ scaleFactor }));
  return browsers.get(scaleFactor);
}

// A page of width by height CSS pixels at the browser's own ratio, the guide in its menu.
async function openAtScale(scaleFactor, [width, height], { touch = false } = {}) {
  const { browser } = await browserAt(scaleFactor);
  const page = await browser.newPage();
  const messages = [];
  page.on("console", (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => messages.push(`pageerror: ${error.message}`));
  // A device pixel ratio of 0 keeps the browser's real one.
  await page.setViewport({ width, height, deviceScaleFactor: 0, hasTouch: touch, isMobile: touch });
  await page.goto(server.url);
  await waitingFor(page, "keyPoll");
  return { page, messages };
}

// The layout as the page has it: CSS and device pixels of a cell, where the screen and the
// header lie, and whether anything is wider than the window.
function layoutOf(page) {
  return page.evaluate(() => {
    const box = document.querySelector("#grid canvas").getBoundingClientRect();
    const header = document.querySelector("header");
    const hint = document.getElementById("turn");
    const shownHeader = document.body.dataset.header !== "none";
    return {
      ratio: window.devicePixelRatio, width: document.documentElement.clientWidth,
      height: window.innerHeight, scrollWidth: document.documentElement.scrollWidth,
      innerWidth: window.innerWidth, scrollHeight: document.documentElement.scrollHeight,
      cell: window.lhaGuide.screen().cell, screen: { left: box.left, top: box.top, right: box.right,
                                                     bottom: box.bottom, width: box.width },
      headerBottom: shownHeader ? header.getBoundingClientRect().bottom : 0,
      header: document.body.dataset.header,
      hint: hint.hidden ? null : hint.getBoundingClientRect().height,
      lineHeight: parseFloat(getComputedStyle(hint).lineHeight),
    };
  });
}

// Browser zoom of a window of width by height CSS pixels at 100 %.
const viewports = [["a phone upright", 390, 844], ["a phone on its side", 844, 390],
                   ["a tablet", 768, 1024], ["a laptop", 1366, 768]];

describe("the screen is the page", { concurrency: true }, () => {
  for (const [name, width, height] of viewports) {
    test(`${name}, ${width}x${height}, at zoom 100 %, 200 % and 300 %`, async () => {
      let smaller = null;
      for (const zoom of [1, 2, 3]) {
        const { page, messages } = await openAtScale(zoom, [Math.round(width / zoom), Math.round(height / zoom)]);
        const layout = await layoutOf(page);
        const at = `${name} at ${zoom * 100} %`;
        const { deviceWidth, deviceHeight } = layout.cell;
        assert.ok(Number.isInteger(deviceWidth) && Number.isInteger(deviceHeight), `${at}: whole device pixels`);
        assert.ok(Math.abs(deviceHeight - deviceWidth * 16 / 9) <= 1, `${at}: ${deviceWidth}x${deviceHeight} is 9 by 16`);
        // As large as fits: a cell one device pixel wider would not.
        const wider = deviceWidth + 1, taller = Math.round(wider * 16 / 9);
        assert.ok(wider * 80 > layout.width * layout.ratio || taller * 25 > layout.height * layout.ratio,
                  `${at}: a ${wider}x${taller} cell would fit too`);
        assert.ok(layout.screen.left >= 0 && layout.screen.right <= layout.width + 0.01, `${at}: within the width`);
        assert.ok(layout.screen.bottom <= layout.height + 0.01, `${at}: within the height`);
        assert.ok(layout.scrollWidth <= layout.width, `${at}: nothing scrolls sideways`);
        assert.ok(layout.headerBottom <= layout.screen.top + 0.01, `${at}: the header stays above the screen`);
        if (smaller) {
          assert.ok(deviceWidth >= smaller.deviceWidth && deviceHeight >= smaller.deviceHeight,
                    `${at}: ${deviceWidth}x${deviceHeight} device pixels, smaller than ${smaller.deviceWidth}x${smaller.deviceHeight}`);
        }
        smaller = layout.cell;
        if (zoom === 1 && width === 844) assert.ok(layout.cell.height >= 14, `${at}: a cell ${layout.cell.height} px tall`);
        if (zoom === 1 && width === 390) {
          assert.ok(layout.screen.width + 80 / layout.ratio > layout.width, `${at}: the full width`);
          assert.ok(layout.hint !== null && layout.hint < 2 * layout.lineHeight, `${at}: a one-line hint to turn the phone`);
        }
        if (width > height) assert.equal(layout.hint, null, `${at}: no hint`);
        assert.deepEqual(messages, []);
        await page.close();
      }
    });
  }
});

// Browser zoom on a live page, as a desktop browser does it (its scroll bars shown): zoom z in
// a window of width by height device pixels is a viewport of width/z by height/z CSS pixels
// at a ratio of z. Zooming in never makes the screen smaller in device pixels: the header
// gives way instead, and nothing of the page, measured or not, brings a scroll bar that
// narrows the window.
const zoomWindows = [["a laptop", 1366, 768], ["a desktop", 1920, 1080], ["a tablet", 768, 1024],
                     ["a phone upright", 390, 844], ["a phone on its side", 844, 390],
                     ["a small window", 500, 300]];

// One page at a time: a page in the background is not laid out again when resized.
describe("zooming in never shrinks the screen", () => {
  let scrolling;
  before(async () => {
    scrolling = await launchBrowser({ scrollBars: true });
  });
  after(async () => {
    await scrolling?.close();
  });

  for (const [name, width, height] of zoomWindows) {
    test(`${name}, ${width}x${height}, from 100 % to 150 %, 200 % and 300 %`, async () => {
      const page = await scrolling.browser.newPage();
      const messages = [];
      page.on("console", (message) => messages.push(`${message.type()}: ${message.text()}`));
      page.on("pageerror", (error) => messages.push(`pageerror: ${error.message}`));
      const zoomTo = (zoom) => page.setViewport({ width: Math.round(width / zoom),
                                                  height: Math.round(height / zoom), deviceScaleFactor: zoom });
      await zoomTo(1);
      await page.goto(server.url);
      await waitingFor(page, "keyPoll");
      let smaller = null;
      for (const zoom of [1, 1.5, 2, 3]) {
        await zoomTo(zoom);
        await page.waitForFunction((ratio) => {  // laid out at the new ratio
          const { cell } = window.lhaGuide.screen();
          return Math.abs(cell.deviceWidth / cell.width - ratio) < 1e-6;
        }, {}, zoom);
        const layout = await layoutOf(page);
        const { deviceWidth, deviceHeight } = layout.cell;
        const at = `${name} at ${zoom * 100} %, the header ${layout.header}`;
        if (smaller) {
          assert.ok(deviceWidth >= smaller.deviceWidth && deviceHeight >= smaller.deviceHeight,
                    `${at}: ${deviceWidth}x${deviceHeight} device pixels a cell, smaller than ` +
                    `${smaller.deviceWidth}x${smaller.deviceHeight}`);
        }
        smaller = layout.cell;
        assert.equal(layout.width, layout.innerWidth, `${at}: a scroll bar narrows the window`);
        assert.ok(layout.scrollHeight <= layout.height, `${at}: the page scrolls`);
        assert.ok(layout.screen.bottom <= layout.height + 0.01, `${at}: the screen ends below the window`);
        assert.ok(layout.headerBottom <= layout.screen.top + 0.01, `${at}: the header overlaps the screen`);
      }
      assert.deepEqual(messages, []);
      await page.close();
    });
  }
});

// At each real scale factor (browser zoom is one too): whole device pixels a cell, the logo's
// area in exactly its two colours, lines that join, and the pointer's cell.
describe("pixels of the title screen at real scale factors", { concurrency: true }, () => {
  for (const scaleFactor of [0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 2.625, 3]) {
    test(`VGA colours, a sharp logo, a full block edge to edge, joined double lines (scale ${scaleFactor})`, async () => {
      const { page, messages } = await openAtScale(scaleFactor, [1000, 700]);
      await screenshotPixels(page);
      const blue = 0x0000AA, brightCyan = 0x55FFFF, magenta = 0xAA00AA, lightGrey = 0xAAAAAA;
      const black = 0x000000;
      const every = (pixels, colour) => pixels.every((line) => line.every((p) => p === colour));
      const colours = (pixels) => new Set(pixels.flat());

      const logo = new Set();
      for (let row = 3; row <= 22; ++row) {
        for (let column = 2; column <= 16; ++column) {
          for (const colour of colours(await cellPixels(page, column, row))) logo.add(colour);
        }
      }
      assert.deepEqual([...logo].sort(), [blue, brightCyan].sort(), `the logo's area holds ${logo.size} colours`);
      const blank = await cellPixels(page, 1, 1);
      assert.ok(every(blank, blue), `a blank in the title colours is VGA blue, not ${[...colours(blank)].map((c) => c.toString(16))} ${JSON.stringify(await page.evaluate(() => [document.querySelector("#grid canvas").getBoundingClientRect(), window.devicePixelRatio]))}`);
      assert.ok(every(await cellPixels(page, 8, 4), brightCyan), "the full block fills its cell in bright cyan");
      const shadow = await cellPixels(page, 40, 19);
      assert.ok(every(shadow, black), `the shadow is black, not ${[...colours(shadow)].map((c) => c.toString(16))}`);
      const corner = await cellPixels(page, 28, 3);  // ╔ in light grey on magenta
      assert.deepEqual(colours(corner), new Set([magenta, lightGrey]));
      // Lines join: the corner's right edge meets the ═ beside it on the same pixel rows, and
      // its bottom edge meets the ║ below it on the same pixel columns.
      const rightEdge = corner.map((line) => line.at(-1) === lightGrey);
      const nextLeftEdge = (await cellPixels(page, 29, 3)).map((line) => line[0] === lightGrey);
      assert.deepEqual(rightEdge, nextLeftEdge);
      assert.equal(rightEdge.filter(Boolean).length >= 2, true, "two lines leave the corner to the right");
      const bottomEdge = corner.at(-1).map((p) => p === lightGrey);
      const belowTopEdge = (await cellPixels(page, 28, 4))[0].map((p) => p === lightGrey);
      assert.deepEqual(bottomEdge, belowTopEdge);
      assert.equal(bottomEdge.filter(Boolean).length >= 2, true, "two lines leave the corner downwards");
      // The outer lines turn the corner unbroken: the outer horizontal line runs from the
      // outer vertical line to the right edge.
      const outerRow = rightEdge.indexOf(true);
      const outerColumn = bottomEdge.indexOf(true);
      assert.ok(corner[outerRow].slice(outerColumn).every((p) => p === lightGrey));
      assert.ok(corner.slice(outerRow).every((line) => line[outerColumn] === lightGrey));
      // The pointer's cell, as the PC driver draws it: the cell's colours inverted. The driver
      // starts it at the centre of the screen, over yellow on magenta, but it is drawn only
      // once a mouse moves over the screen, and follows it.
      assert.ok(colours(await cellPixels(page, 41, 13)).has(magenta), "no pointer before the mouse moves");
      const to = await cellCentre(page, 60, 22);
      const waits = await waitsNow(page);
      await page.mouse.move(to.x, to.y);
      await settled(page, waits);
      await screenshotPixels(page);
      assert.ok(colours(await cellPixels(page, 41, 13)).has(magenta), "the old cell drawn again");
      assert.ok(every(await cellPixels(page, 60, 22), 0xAA5500), "white on blue inverted: brown");
      assert.deepEqual(messages, []);
      await page.close();
    });
  }
});


describe("touch", { concurrency: true }, () => {
  test("a pinch zooms the screen and chooses nothing", async () => {
    const { page, messages } = await openAtScale(1, [844, 390], { touch: true });
    const session = await page.createCDPSession();
    // Two fingers over the menu, moving apart.
    const centre = await cellCentre(page, 40, firstItemRow + 4);
    const fingers = (apart) => [{ x: centre.x - apart, y: centre.y, id: 0 },
                                { x: centre.x + apart, y: centre.y, id: 1 }];
    await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(20) });
    for (let apart = 30; apart <= 150; apart += 10) {
      await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: fingers(apart) });
    }
    await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForFunction(() => window.visualViewport.scale > 1.5);
    await assertScreen(page, "title_screen");
    assert.equal(await barRow(page), firstItemRow);
    assert.deepEqual(messages, []);
    await session.detach();
    await page.close();
  });

  test("a tap chooses an item, and a drag over the menu moves the bar to the item released on", async () => {
    const { page, messages } = await openAtScale(1, [844, 390], { touch: true });
    const tapped = await cellCentre(page, 35, firstItemRow + 6);  // Deleting files
    await page.touchscreen.tap(tapped.x, tapped.y);
    await waitingFor(page, "keyRead");
    await assertScreen(page, "topic_7");
    await page.touchscreen.tap(tapped.x, tapped.y);
    await waitingFor(page, "keyPoll");
    await assertScreen(page, "title_screen");
    // A drag from the first item down to the fourth: the bar follows, the release chooses.
    const from = await cellCentre(page, 35, firstItemRow);
    const between = await cellCentre(page, 35, firstItemRow + 1);
    const to = await cellCentre(page, 35, firstItemRow + 3);  // Option Switches
    await page.touchscreen.touchStart(from.x, from.y);
    const waits = await waitsNow(page);
    await page.touchscreen.touchMove(between.x, between.y);
    await settled(page, waits);
    assert.equal(await barRow(page), firstItemRow + 1, "the bar follows the finger");
    await page.touchscreen.touchMove(to.x, to.y);
    await page.touchscreen.touchEnd();
    await waitingFor(page, "keyRead");
    await assertScreen(page, "topic_4");
    assert.equal((await page.evaluate(() => window.lhaGuide.screen())).pointerDrawn, false,
                 "no pointer drawn for a finger");
    assert.deepEqual(messages, []);
    await page.close();
  });
});
