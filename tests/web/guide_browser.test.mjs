// The web build in headless Chromium: the screens cell for cell against the golden screens
// of the headless tests, text and cursor, keys and the mouse, the ways the program ends and
// starts again, no code running while the guide waits, blink and the cursor's shapes.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { launchBrowser, openGuide, press, serveSite, settled, siteDirectory } from "./browser.mjs";
import { assertScreen, barRow, cellCentre, cellPixels, ended, firstItemRow, itemColumn,
         lastItemRow, screenOf, screenshotPixels, statusOf, topicKeys, waitingFor,
         waitsNow } from "./guide_page.mjs";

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

  // Only keys without Ctrl, Alt or Meta are the guide's, and never F5, F6, F11 or F12.
  test("every combination with Ctrl, Alt or Meta stays the browser's, plain keys are the guide's", async () => {
    const { page } = await openGuide(browser.browser, server.url);
    const cases = [
      ["Ctrl+W", { key: "w", ctrlKey: true }, false], ["Ctrl+T", { key: "t", ctrlKey: true }, false],
      ["Ctrl+L", { key: "l", ctrlKey: true }, false], ["Alt+Left", { key: "ArrowLeft", altKey: true }, false],
      ["Alt+Right", { key: "ArrowRight", altKey: true }, false], ["Alt+D", { key: "d", altKey: true }, false],
      ["Alt+F", { key: "f", altKey: true }, false], ["Alt+Home", { key: "Home", altKey: true }, false],
      ["Meta+Left", { key: "ArrowLeft", metaKey: true }, false], ["Ctrl+Tab", { key: "Tab", ctrlKey: true }, false],
      ["F5", { key: "F5" }, false], ["F6", { key: "F6" }, false], ["F11", { key: "F11" }, false],
      ["F12", { key: "F12" }, false], ["Shift+F5", { key: "F5", shiftKey: true }, false],
      ["Tab", { key: "Tab" }, true], ["Shift+Tab", { key: "Tab", shiftKey: true }, true],
      ["ArrowDown", { key: "ArrowDown" }, true], ["Space", { key: " " }, true],
      ["Backspace", { key: "Backspace" }, true], ["F1", { key: "F1" }, true],
      ["AltGr+Q, an @", { key: "@", ctrlKey: true, altKey: true, modifierAltGraph: true }, true],
    ];
    const cancelled = await page.evaluate((cases) => {
      const results = {};
      for (const [name, { modifierAltGraph, ...init }] of cases) {
        const event = new KeyboardEvent("keydown", { ...init, modifierAltGraph, bubbles: true, cancelable: true });
        document.getElementById("grid").dispatchEvent(event);
        results[name] = event.defaultPrevented;
      }
      return results;
    }, cases);
    assert.deepEqual(cancelled, Object.fromEntries(cases.map(([name, , taken]) => [name, taken])));
    await page.close();
  });
});

describe("mouse", () => {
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

  test("the pointer block is drawn only while a mouse is over the screen", async () => {
    const { page, messages } = await openGuide(browser.browser, server.url);
    const drawn = () => page.evaluate(() => window.lhaGuide.screen().pointerDrawn);
    assert.equal(await drawn(), false, "not before the mouse moves");
    const over = await cellCentre(page, 60, 22);
    await page.mouse.move(over.x, over.y);
    await page.waitForFunction(() => window.lhaGuide.screen().pointerDrawn);
    const outside = await page.evaluate(() => document.querySelector("#grid canvas").getBoundingClientRect().top - 4);
    await page.mouse.move(over.x, outside);
    await page.waitForFunction(() => !window.lhaGuide.screen().pointerDrawn);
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

// Generous bounds of idle script and task time: the measuring itself costs a little, and the
// browser's own tasks (the measuring's, a collection) stretch on a loaded machine, seen at
// 25 ms; a guide that polls would run for much of the two seconds.
const scriptTolerance = 0.002;
const taskTolerance = 0.1;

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
