// The web build in headless Chromium: the screens cell for cell against the golden screens
// of the headless tests, pixels of a screenshot, keys, mouse and touch, the ways the program
// ends and starts again, and no code running while the guide waits.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { launchBrowser, openGuide, press, serveSite, settled, siteDirectory } from "./browser.mjs";

const goldenDirectory = new URL("../guide/golden/", import.meta.url).pathname;
const topicKeys = "IGCOFADELMPTS";  // each topic's hot key, in menu order
const barColours = 0x0E;
const firstItemRow = 4;  // 1-based rows of the menu's first and last items
const lastItemRow = 17;
const itemColumn = 29;

// The screen in the golden files' form: the text, then each attribute as a letter given in
// order of first appearance, with the legend between.
function snapshot(screen) {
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

function golden(name) {
  return readFileSync(join(goldenDirectory, `${name}.txt`), "utf8");
}

const screenOf = (page) => page.evaluate(() => window.lhaGuide.screen());
const statusOf = (page) => page.evaluate(() => ({ ...window.lhaGuide.status }));

async function assertScreen(page, name) {
  assert.equal(snapshot(await screenOf(page)), golden(name), `the screen is not ${name}`);
}

// The 1-based row of the menu's bar.
async function barRow(page) {
  const screen = await screenOf(page);
  const rows = [];
  for (let row = firstItemRow; row <= lastItemRow; ++row) {
    if (screen.attributes[row - 1][itemColumn - 1] === barColours) rows.push(row);
  }
  assert.equal(rows.length, 1, "one bar in the menu");
  return rows[0];
}

// The centre of a 1-based cell, in the page's CSS pixels.
async function cellCentre(page, column, row) {
  return page.evaluate((c, r) => {
    const box = document.querySelector("#grid canvas").getBoundingClientRect();
    return { x: box.left + (c - 0.5) * box.width / 80, y: box.top + (r - 0.5) * box.height / 25 };
  }, column, row);
}

// Waits until the guide waits for input for the reason given: "keyPoll" in the menu,
// "keyRead" at a page's prompt.
function waitingFor(page, reason) {
  return page.waitForFunction((expected) => window.lhaGuide.status.waitReason === expected, {},
                              reason);
}

async function waitsNow(page) {
  return page.evaluate(() => window.lhaGuide.status.waits);
}

async function ended(page) {
  await page.waitForFunction(() => window.lhaGuide.status.state === "ended");
  return page.evaluate(() => {
    const line = document.getElementById("ended");
    return { exitCode: window.lhaGuide.status.exitCode, visible: !line.hidden,
             text: line.textContent, focused: document.activeElement?.textContent };
  });
}

let server;
let browser;

before(async () => {
  if (!existsSync(join(siteDirectory, "lha-guide.wasm"))) {
    throw new Error(`no web build in ${siteDirectory}: cmake --preset web && cmake --build --preset web`);
  }
  server = await serveSite();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

describe("the screens, cell for cell", () => {
  test("the title screen and all thirteen pages match the golden screens", async () => {
    const { page, messages } = await openGuide(browser.browser, server.url);
    await assertScreen(page, "title_screen");
    for (let topic = 1; topic <= topicKeys.length; ++topic) {
      await press(page, topicKeys[topic - 1].toLowerCase());
      await assertScreen(page, `topic_${topic}`);
      assert.equal((await statusOf(page)).waitReason, "keyRead");
      await press(page, "Space");
      await assertScreen(page, "title_screen");
    }
    assert.deepEqual(messages, []);
    await page.close();
  });
});

// Decodes a screenshot in the page itself and reads pixels of 1-based cells from it.
async function screenshotPixels(page) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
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

const cellPixels = (page, column, row) => page.evaluate((c, r) => window.cellPixels(c, r), column, row);

describe("pixels of the title screen", () => {
  for (const deviceScaleFactor of [1, 1.5, 2]) {
    test(`VGA colours, a full block edge to edge, joined double lines (scale ${deviceScaleFactor})`, async () => {
      const { page, messages } = await openGuide(browser.browser, server.url, { deviceScaleFactor });
      await screenshotPixels(page);
      const blue = 0x0000AA, brightCyan = 0x55FFFF, magenta = 0xAA00AA, lightGrey = 0xAAAAAA;
      const black = 0x000000;
      const every = (pixels, colour) => pixels.every((line) => line.every((p) => p === colour));
      const colours = (pixels) => new Set(pixels.flat());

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
      // The pointer's cell, as the PC driver draws it: the cell's colours inverted. It starts
      // at the centre of the screen, over yellow on magenta, and follows the mouse.
      const pointerColours = colours(await cellPixels(page, 41, 13));
      assert.ok(pointerColours.has(0x00AA00) && !pointerColours.has(magenta), "inverted at 41,13");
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

describe("text and cursor", () => {
  test("a page's text can be selected, the grid is named, the screen's text is readable", async () => {
    const { page, messages } = await openGuide(browser.browser, server.url);
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const names = [];
    (function walk(node) {
      names.push(node.name ?? "");
      for (const child of node.children ?? []) walk(child);
    })(tree);
    assert.ok(names.includes("Guide screen, 80 columns by 25 rows"), "the grid's accessible name");
    assert.ok(names.some((name) => name.includes("LHA V2.13 COMMAND LINE GUIDE")), "the title's text");
    const userSelect = () => page.evaluate(() => getComputedStyle(document.getElementById("text")).userSelect);
    assert.equal(await userSelect(), "none", "with the pointer shown the mouse is the guide's");

    await press(page, "g");
    assert.equal(await userSelect(), "text");
    // A drag across row 2 selects its text and is no click: the page stays.
    const from = await cellCentre(page, 2, 2);
    const to = await cellCentre(page, 20, 2);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 5 });
    await page.mouse.up();
    assert.equal(await page.evaluate(() => getSelection().toString().trim()), "General Format:");
    assert.equal((await statusOf(page)).waitReason, "keyRead");
    await assertScreen(page, "topic_2");
    assert.ok(names.length > 0 && (await page.accessibility.snapshot({ interestingOnly: false }))
      .children.some(function has(node) {
        return (node.name ?? "").includes("General Format:") || (node.children ?? []).some(has);
      }), "the page's text");
    assert.deepEqual(messages, []);
    await page.close();
  });

  test("the cursor: hidden in the menu and on pages, an underline where the guide shows it", async () => {
    const { page } = await openGuide(browser.browser, server.url);
    const cursor = () => page.evaluate(() => {
      const element = document.getElementById("cursor");
      const box = element.getBoundingClientRect();
      const grid = document.querySelector("#grid canvas").getBoundingClientRect();
      return { shown: getComputedStyle(element).display !== "none",
               column: Math.floor((box.left - grid.left) / (grid.width / 80)) + 1,
               row: Math.floor((box.top - grid.top) / (grid.height / 25)) + 1,
               share: box.height / (grid.height / 25) };
    });
    assert.equal((await cursor()).shown, false);
    await press(page, "g");
    assert.equal((await cursor()).shown, false);
    await press(page, "Space");
    await press(page, "End");
    await press(page, "Enter");  // Quit: the screen cleared, the cursor shown at the top left
    await ended(page);
    const shown = await cursor();
    assert.equal(shown.shown, true);
    assert.equal(shown.column, 1);
    assert.equal(shown.row, 1);
    assert.ok(shown.share > 0.15 && shown.share < 0.35, `an underline, not ${shown.share} of the cell`);
    await page.close();
  });
});

describe("keys", () => {
  test("arrows wrap, Tab and Shift+Tab, Home, End, Enter, a hot key, any key back", async () => {
    const { page, messages } = await openGuide(browser.browser, server.url);
    assert.equal(await barRow(page), firstItemRow);
    const steps = [
      ["ArrowUp", [], lastItemRow],  // wraps to Quit
      ["ArrowDown", [], firstItemRow],  // and back
      ["ArrowDown", [], firstItemRow + 1],
      ["Tab", [], firstItemRow + 2],
      ["Tab", ["Shift"], firstItemRow + 1],
      ["Home", [], firstItemRow],
      ["Tab", ["Shift"], lastItemRow],  // wraps
      ["Tab", [], firstItemRow],  // wraps
      ["End", [], lastItemRow],
      ["Home", [], firstItemRow],
    ];
    for (const [key, modifiers, row] of steps) {
      await press(page, key, modifiers);
      assert.equal(await barRow(page), row, `${[...modifiers, key].join("+")}`);
    }
    // Tab stayed with the guide: the focus did not move.
    assert.equal(await page.evaluate(() => document.activeElement.id), "grid");
    await press(page, "ArrowDown");
    await press(page, "ArrowDown");
    await press(page, "Enter");
    await assertScreen(page, "topic_3");
    await press(page, "x");  // any key goes back
    await assertScreen(page, "title_screen");
    await press(page, "D");  // a hot key in either case
    await assertScreen(page, "topic_7");
    await press(page, "Enter");
    await assertScreen(page, "title_screen");
    assert.deepEqual(messages, []);
    await page.close();
  });

  test("browser shortcuts stay the browser's, keys the guide takes do not", async () => {
    const { page } = await openGuide(browser.browser, server.url);
    const cancelled = await page.evaluate(() => {
      const results = {};
      for (const [name, init] of [["Ctrl+W", { key: "w", ctrlKey: true }],
                                  ["Ctrl+T", { key: "t", ctrlKey: true }],
                                  ["Ctrl+L", { key: "l", ctrlKey: true }],
                                  ["F5", { key: "F5" }], ["F11", { key: "F11" }],
                                  ["Tab", { key: "Tab" }], ["ArrowDown", { key: "ArrowDown" }],
                                  ["Space", { key: " " }]]) {
        const event = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true });
        document.getElementById("grid").dispatchEvent(event);
        results[name] = event.defaultPrevented;
      }
      return results;
    });
    assert.deepEqual(cancelled, { "Ctrl+W": false, "Ctrl+T": false, "Ctrl+L": false, F5: false,
                                  F11: false, Tab: true, ArrowDown: true, Space: true });
    await page.close();
  });
});

describe("mouse and touch", () => {
  test("a click on an item chooses it, and a click on the page goes back", async () => {
    const { page, messages } = await openGuide(browser.browser, server.url);
    const item = await cellCentre(page, 35, firstItemRow + 2);  // The Commands
    let waits = await waitsNow(page);
    await page.mouse.click(item.x, item.y);
    await settled(page, waits);
    await waitingFor(page, "keyRead");
    await assertScreen(page, "topic_3");
    waits = await waitsNow(page);
    await page.mouse.click(item.x, item.y);
    await settled(page, waits);
    await waitingFor(page, "keyPoll");
    await assertScreen(page, "title_screen");
    assert.deepEqual(messages, []);
    await page.close();
  });

  test("pressing, dragging and releasing chooses the item released on", async () => {
    const { page } = await openGuide(browser.browser, server.url);
    const from = await cellCentre(page, 35, firstItemRow);
    const to = await cellCentre(page, 35, firstItemRow + 3);  // Option Switches
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await waitingFor(page, "keyPoll");
    await page.mouse.move(to.x, to.y, { steps: 4 });
    await waitingFor(page, "keyPoll");
    await page.mouse.up();
    await waitingFor(page, "keyRead");
    await assertScreen(page, "topic_4");
    await page.close();
  });

  test("a tap chooses an item, and a tap on the page goes back", async () => {
    const { page, messages } = await openGuide(browser.browser, server.url);
    await page.setViewport({ width: 900, height: 600, hasTouch: true, isMobile: false });
    await waitingFor(page, "keyPoll");
    const item = await cellCentre(page, 35, firstItemRow + 6);  // Deleting files
    await page.touchscreen.tap(item.x, item.y);
    await waitingFor(page, "keyRead");
    await assertScreen(page, "topic_7");
    await page.touchscreen.tap(item.x, item.y);
    await waitingFor(page, "keyPoll");
    await assertScreen(page, "title_screen");
    assert.deepEqual(messages, []);
    await page.close();
  });
});

describe("the end of the program", () => {
  test("Esc leaves the title screen, and the guide starts again", async () => {
    const { page, messages } = await openGuide(browser.browser, server.url);
    await press(page, "Escape");
    const end = await ended(page);
    assert.equal(end.exitCode, 0);
    assert.ok(end.visible);
    assert.match(end.text, /The guide has ended\./);
    assert.equal(end.focused, "Start again");
    await assertScreen(page, "title_screen");
    // The ended screen stays drawn when the window changes size.
    await page.setViewport({ width: 820, height: 640 });
    await page.waitForFunction(() => document.querySelector("#grid canvas").width === 80 * 10);
    await screenshotPixels(page);
    assert.ok((await cellPixels(page, 1, 1)).flat().every((p) => p === 0x0000AA), "still drawn");
    await page.click("#ended button");
    await waitingFor(page, "keyPoll");
    assert.equal(await page.evaluate(() => document.getElementById("ended").hidden), true);
    await assertScreen(page, "title_screen");
    await press(page, "ArrowDown");  // and it takes keys again
    assert.equal(await barRow(page), firstItemRow + 1);
    assert.deepEqual(messages, []);
    await page.close();
  });

  test("Quit leaves grey on black, and Enter on the control starts the guide again", async () => {
    const { page, messages } = await openGuide(browser.browser, server.url);
    await press(page, "End");
    await press(page, "Enter");
    const end = await ended(page);
    assert.equal(end.exitCode, 0);
    const screen = await screenOf(page);
    assert.ok(screen.text.every((line) => line.trim() === ""), "a blank screen");
    assert.ok(screen.attributes.flat().every((a) => a === 0x07), "grey on black");
    await page.keyboard.press("Enter");
    await waitingFor(page, "keyPoll");
    await assertScreen(page, "title_screen");
    assert.deepEqual(messages, []);
    await page.close();
  });

  test("out of memory shows its message and exit code 8", async () => {
    const { page: opened, messages } = await openGuide(browser.browser, server.url,
                                                       { query: "?memory=0" });
    const end = await ended(opened);
    assert.equal(end.exitCode, 8);
    assert.match(end.text, /exit code 8/);
    const screen = await screenOf(opened);
    assert.match(screen.text[0], /^Memory allocation error/);
    assert.deepEqual(messages, []);
    await opened.close();
  });
});

// The renderer's own totals of script and task time, in seconds.
async function busyTotals(session) {
  const { metrics } = await session.send("Performance.getMetrics");
  const value = (name) => metrics.find((metric) => metric.name === name)?.value ?? 0;
  return { script: value("ScriptDuration"), task: value("TaskDuration") };
}

// Generous bounds of idle script and task time: the measuring itself costs a little, a guide
// that polls costs more.
const scriptTolerance = 0.002;
const taskTolerance = 0.025;

// Between two readings of busyTotals, no more script and task time than the measuring costs.
function assertQuiet(first, second) {
  assert.ok(second.script - first.script < scriptTolerance,
            `script ran for ${((second.script - first.script) * 1000).toFixed(2)} ms`);
  assert.ok(second.task - first.task < taskTolerance,
            `tasks ran for ${((second.task - first.task) * 1000).toFixed(2)} ms`);
}

describe("idle", () => {
  for (const [where, keys, reason] of [["in the menu", [], "keyPoll"],
                                       ["at a page's prompt", ["g"], "keyRead"]]) {
    test(`no code runs over two seconds of waiting ${where}`, async () => {
      const { page, messages } = await openGuide(browser.browser, server.url);
      for (const key of keys) await press(page, key);
      assert.equal((await statusOf(page)).waitReason, reason);
      const session = await page.createCDPSession();
      await session.send("Performance.enable");
      await new Promise((done) => setTimeout(done, 300));  // let the last frame settle
      const waits = await waitsNow(page);
      const first = await busyTotals(session);
      await new Promise((done) => setTimeout(done, 2000));
      const second = await busyTotals(session);
      assert.equal(await waitsNow(page), waits, "the guide did not wake");
      assertQuiet(first, second);
      assert.deepEqual(messages, []);
      await session.detach();
      await page.close();
    });
  }
});

// What no screen of the guide shows, drawn by the page's own code: once the guide has ended
// by Quit (a blank grey-on-black screen), the test hook writes cells and a cursor into the
// ended machine's display and has the host show it as at a wait.
describe("blink and the cursor's shapes", () => {
  const yellowOnBlue = 0x1E, blink = 0x80;
  const blue = 0x0000AA, yellow = 0xFFFF55;

  async function endedByQuit() {
    const opened = await openGuide(browser.browser, server.url);
    await press(opened.page, "End");
    await press(opened.page, "Enter");
    await ended(opened.page);
    return opened;
  }

  async function showAfterEnd(page, frame) {
    assert.ok(await page.evaluate((f) => window.lhaGuide.showAfterEnd(f), frame), "the hook took the frame");
  }

  // "A" at 1-based cells 10 to 12 of row 5 in yellow on blue, the middle one blinking (when
  // it does) and the cursor hidden.
  const blinkFrame = (middle) => ({
    cells: [[9, 4, 0x41, yellowOnBlue], [10, 4, 0x41, middle], [11, 4, 0x41, yellowOnBlue]],
    shape: [0x26, 7],
  });

  test("a blinking cell alternates between drawn and its background, its neighbours stay", async () => {
    const { page, messages } = await endedByQuit();
    await showAfterEnd(page, blinkFrame(yellowOnBlue | blink));
    // Two phases in screenshots: the cell as its steady neighbour draws it, then background only.
    const phases = new Set();
    let neighbours = null;
    for (let shot = 0; shot < 60 && phases.size < 2; ++shot) {
      await screenshotPixels(page);
      const [left, middle, right] = [await cellPixels(page, 10, 5), await cellPixels(page, 11, 5),
                                     await cellPixels(page, 12, 5)];
      neighbours ??= { left, right };
      assert.deepEqual({ left, right }, neighbours, "the steady neighbours do not change");
      assert.ok(left.flat().includes(yellow), "the neighbour shows its character");
      if (middle.flat().every((p) => p === blue)) phases.add("background");
      else if (JSON.stringify(middle) === JSON.stringify(left)) phases.add("drawn");
      else assert.fail("the blinking cell is neither drawn like its neighbour nor blank");
    }
    assert.equal(phases.size, 2, "both phases seen");
    // The period: the canvas sampled for two seconds; each phase lasts 229 ms on the adapter
    // (16 frames at 70 Hz). Bounds are generous: a loaded machine delays timers.
    const gaps = await page.evaluate(async () => {
      const canvas = document.querySelector("#grid canvas");
      const width = canvas.width / 80, height = canvas.height / 25;
      const copy = new OffscreenCanvas(width, height).getContext("2d", { willReadFrequently: true });
      const drawn = () => {
        copy.drawImage(canvas, 10 * width, 4 * height, width, height, 0, 0, width, height);
        // Any red: some yellow on the blue.
        return copy.getImageData(0, 0, width, height).data.some((value, i) => i % 4 === 0 && value !== 0);
      };
      const changes = [];
      let last = drawn();
      const start = performance.now();
      while (performance.now() - start < 2000) {
        await new Promise((done) => setTimeout(done, 10));
        if (drawn() !== last) {
          last = !last;
          changes.push(performance.now());
        }
      }
      return changes.slice(1).map((at, i) => at - changes[i]);
    });
    assert.ok(gaps.length >= 3, `phases changed ${gaps.length + 1} times in two seconds`);
    const median = gaps.sort((a, b) => a - b)[Math.floor(gaps.length / 2)];
    assert.ok(median > 229 / 2 && median < 229 * 3, `a phase lasts ${median.toFixed(0)} ms, not about 229`);
    assert.deepEqual(messages, []);
    await page.close();
  });

  test("the blink timer stops when no cell blinks any more", async () => {
    const { page, messages } = await endedByQuit();
    // Counts the page's interval callbacks from here on.
    await page.evaluate(() => {
      const setIntervalOfPage = window.setInterval;
      window.intervalCallbacks = 0;
      window.setInterval = (callback, ...rest) => setIntervalOfPage(() => {
        ++window.intervalCallbacks;
        callback();
      }, ...rest);
    });
    const callbacks = () => page.evaluate(() => window.intervalCallbacks);
    await showAfterEnd(page, blinkFrame(yellowOnBlue | blink));
    await page.waitForFunction(() => window.intervalCallbacks >= 2);
    await showAfterEnd(page, blinkFrame(yellowOnBlue));
    const session = await page.createCDPSession();
    await session.send("Performance.enable");
    await new Promise((done) => setTimeout(done, 300));
    const counted = await callbacks();
    const first = await busyTotals(session);
    await new Promise((done) => setTimeout(done, 1000));
    const second = await busyTotals(session);
    assert.equal(await callbacks(), counted, "no blink timer ran");
    assertQuiet(first, second);
    // And the cell the blink left is drawn, steady.
    await screenshotPixels(page);
    assert.deepEqual(await cellPixels(page, 11, 5), await cellPixels(page, 10, 5));
    assert.deepEqual(messages, []);
    await session.detach();
    await page.close();
  });

  test("the cursor in its shape and the cell's foreground colour, or hidden", async () => {
    const { page, messages } = await endedByQuit();
    // A blank in yellow on blue at 1-based cell 20, 10, with the cursor on it in each BIOS
    // shape: scan lines start to end of eight, bit 5 of the start hiding it.
    for (const [name, shape, share] of [["an underline", [6, 7], 2 / 8], ["a block", [0, 7], 1],
                                        ["hidden by bit 5", [0x26, 7], 0],
                                        ["a block hidden by bit 5", [0x20, 7], 0],
                                        ["hidden, start after end", [7, 2], 0]]) {
      await showAfterEnd(page, { cells: [[19, 9, 0x20, yellowOnBlue]], cursor: [19, 9], shape });
      // The cursor blinks as the adapter's does: held in its shown phase for the picture.
      await page.evaluate(() => {
        for (const animation of document.getAnimations()) {
          animation.pause();
          animation.currentTime = 0;
        }
      });
      const { height } = await screenshotPixels(page);
      const lines = (await cellPixels(page, 20, 10)).map((line) =>
        line.every((p) => p === yellow) ? "cursor" : line.every((p) => p === blue) ? "blank" : "mixed");
      const cursorLines = lines.filter((line) => line === "cursor").length;
      assert.ok(!lines.includes("mixed"), `${name}: every pixel line all cursor or all background`);
      assert.ok(Math.abs(cursorLines - share * height) <= 1, `${name}: ${cursorLines} of ${height} lines`);
      assert.ok(lines.indexOf("cursor") === -1 || lines.slice(lines.indexOf("cursor")).every((l) => l === "cursor"),
                `${name}: the cursor's lines reach the cell's bottom`);
    }
    assert.deepEqual(messages, []);
    await page.close();
  });

  test("the hook shows nothing while the guide runs", async () => {
    const { page } = await openGuide(browser.browser, server.url);
    assert.equal(await page.evaluate(() => window.lhaGuide.showAfterEnd({ cells: [[0, 0, 0x41, 0x8E]] })), false);
    await assertScreen(page, "title_screen");
    await page.close();
  });
});
