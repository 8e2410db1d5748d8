// The page's half of the browser host: draws the machine's display on a canvas, hands keys
// and pointer events to the machine, and shows the end of the program with a way to start it
// again. It knows nothing of the guide; what it shows comes from the machine's cells.
(() => {
  "use strict";

  const columns = 80;
  const rows = 25;
  const blinkMilliseconds = 229;   // attribute blink: every 16 frames at 70 Hz
  const endedReserve = 48;          // CSS pixels kept below the screen for the end line

  // Named keys, numbered as the host's web_keys.h numbers them.
  const namedKeys = ["", "ArrowUp", "ArrowDown", "ArrowRight", "ArrowLeft", "Home", "End",
    "PageUp", "PageDown", "Insert", "Delete", "Tab", "Enter", "Escape", "Backspace",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"];
  // Keys that still do what the browser does with them (reload, full screen, its tools).
  const browserKeys = new Set(["F5", "F11", "F12"]);
  // Why the machine waits, numbered as the machine's pc::WaitReason numbers them.
  const waitReasons = ["keyPoll", "keyRead", "clockRead"];

  const grid = document.getElementById("grid");
  const canvas = grid.querySelector("canvas");
  const context = canvas.getContext("2d", { alpha: false });
  const textLayer = document.getElementById("text");
  const cursor = document.getElementById("cursor");
  const endedLine = document.getElementById("ended");
  const restartButton = endedLine.querySelector("button");

  const rowElements = [];
  for (let row = 0; row < rows; ++row) {
    const element = document.createElement("div");
    textLayer.appendChild(element);
    rowElements.push(element);
  }

  // What the screen shows: the host's cell state, as last handed over by the machine.
  const shown = {
    characters: new Uint8Array(columns * rows),
    attributes: new Uint8Array(columns * rows).fill(0x07),
    cursorColumn: 0, cursorRow: 0, cursorStart: 6, cursorEnd: 7, cursorShown: false,
    pointerShown: false, pointerColumn: 0, pointerRow: 0, pointerAttribute: 0,
  };
  const drawn = { characters: new Int16Array(columns * rows).fill(-1),
                  attributes: new Int16Array(columns * rows).fill(-1) };

  let guide = null;          // the running module instance, which takes input
  let machine = null;        // the latest instance, ended or not: it knows the glyphs' shapes
  let compiled = null;       // the WebAssembly module, a promise of it
  let palette = [];          // CSS colours of the sixteen attribute colours
  let codePoints = [];       // the Unicode character of each display byte
  let cell = { width: 9, height: 16, ratio: 1, font: "" };
  let glyphRects = [];       // per byte: device-pixel rectangles, or null for the font
  let blinkOn = true;
  let blinkTimer = 0;
  let wakeUp = null;
  const status = { state: "loading", exitCode: null, waits: 0, waitReason: null,
                   firstFrameMilliseconds: null };

  function colour(value) {
    return "#" + value.toString(16).padStart(6, "0");
  }

  function learnCharacterSet() {
    palette = [];
    for (let i = 0; i < 16; ++i) palette.push(colour(machine._LhaPaletteColour(i)));
    codePoints = [];
    for (let i = 0; i < 256; ++i) codePoints.push(String.fromCodePoint(machine._LhaCodePoint(i)));
  }

  function learnGlyphs() {
    const out = machine._LhaGlyphRectsBuffer();
    glyphRects = [];
    for (let character = 0; character < 256; ++character) {
      const count = machine._LhaGlyphRects(character, cell.width, cell.height);
      if (count === 0) { glyphRects.push(null); continue; }
      const floats = machine.HEAPF32.subarray(out >> 2, (out >> 2) + count * 4);
      const rects = [];
      for (let i = 0; i < count; ++i) {
        // Whole device pixels, so that lines are sharp and meet their neighbours exactly.
        const x0 = Math.round(floats[i * 4]), y0 = Math.round(floats[i * 4 + 1]);
        const x1 = Math.max(x0 + 1, Math.round(floats[i * 4 + 2]));
        const y1 = Math.max(y0 + 1, Math.round(floats[i * 4 + 3]));
        rects.push([x0, y0, x1 - x0, y1 - y0]);
      }
      glyphRects.push(rects);
    }
  }

  // The first whole CSS pixel from at on that is also a whole device pixel (Chromium puts a
  // canvas on whole CSS pixels), or the first whole CSS pixel where none is near.
  function onWholePixels(at, ratio) {
    const first = Math.ceil(at);
    for (let value = first; value < first + 8; ++value) {
      if (Math.abs(value * ratio - Math.round(value * ratio)) < 1e-6) return value;
    }
    return first;
  }

  // A cell of whole device pixels, 9 by 16 within a pixel, no wider than largest, that makes
  // the screen whole CSS pixels too where a size near largest does (Chromium puts a canvas on
  // whole CSS pixels and would stretch it by a fraction otherwise).
  function cellSize(largest, ratio) {
    const whole = (value) => Math.abs(value - Math.round(value)) < 1e-6;
    for (let width = largest; width > Math.max(2, largest - 4); --width) {
      const height = Math.round(width * 16 / 9);
      for (const candidate of [height, height + 1, height - 1]) {
        if (whole(width * columns / ratio) && whole(candidate * rows / ratio)) {
          return [width, candidate];
        }
      }
    }
    return [largest, Math.round(largest * 16 / 9)];
  }

  // Cells of whole device pixels in the 9 by 16 proportion, as large as the window allows,
  // and the screen itself placed on whole device pixels.
  function layOut() {
    const ratio = window.devicePixelRatio || 1;
    const headerBottom = document.querySelector("header").getBoundingClientRect().bottom;
    const viewportWidth = document.documentElement.clientWidth;
    const availableWidth = Math.max(1, viewportWidth - 16);
    const availableHeight = Math.max(1, window.innerHeight - headerBottom - endedReserve);
    const largest = Math.max(3, Math.floor(Math.min(availableWidth * ratio / columns,
                                                    availableHeight * ratio / rows * 9 / 16)));
    const [width, height] = cellSize(largest, ratio);
    const left = onWholePixels(Math.max(0, (viewportWidth - width * columns / ratio) / 2), ratio);
    const top = onWholePixels(headerBottom, ratio);
    grid.style.left = left + "px";
    grid.style.top = top + "px";
    endedLine.style.top = top + height * rows / ratio + 12 + "px";
    if (cell.width === width && cell.height === height && cell.ratio === ratio && cell.font) {
      return;
    }
    canvas.width = width * columns;
    canvas.height = height * rows;
    canvas.style.width = width * columns / ratio + "px";
    canvas.style.height = height * rows / ratio + "px";
    context.font = "100px monospace";
    const advance = context.measureText("M").width || 60;
    const size = Math.max(1, Math.floor(Math.min(height * 0.8, width * 100 / advance)));
    cell = { width, height, ratio, font: size + "px monospace", advance: advance * size / 100 };
    // The text layer: one line per row, stretched to the row's width.
    textLayer.style.fontSize = size / ratio + "px";
    textLayer.style.lineHeight = height / ratio + "px";
    const stretch = (width * columns) / (cell.advance * columns);
    for (const element of rowElements) {
      element.style.height = height / ratio + "px";
      element.style.transform = "scaleX(" + stretch + ")";
    }
    if (machine) learnGlyphs();
    drawn.characters.fill(-1);
    drawAll();
  }

  function effectiveAttribute(index) {
    let attribute = shown.attributes[index];
    if (shown.pointerShown && index === shown.pointerRow * columns + shown.pointerColumn) {
      attribute = shown.pointerAttribute;  // as the mouse driver draws its pointer
    }
    return attribute;
  }

  function drawCell(index, character, attribute) {
    const x = (index % columns) * cell.width;
    const y = Math.floor(index / columns) * cell.height;
    context.fillStyle = palette[(attribute >> 4) & 0x07];
    context.fillRect(x, y, cell.width, cell.height);
    if ((attribute & 0x80) !== 0 && !blinkOn) return;
    context.fillStyle = palette[attribute & 0x0F];
    const rects = glyphRects[character];
    if (rects) {
      for (const [rx, ry, rw, rh] of rects) context.fillRect(x + rx, y + ry, rw, rh);
      return;
    }
    const text = codePoints[character];
    if (text === " " || text === "\u00A0") return;
    context.fillText(text, x + cell.width / 2, y + cell.height / 2);
  }

  function drawAll() {
    if (!machine) return;
    context.font = cell.font;
    context.textAlign = "center";
    context.textBaseline = "middle";
    let blinking = false;
    for (let row = 0; row < rows; ++row) {
      let clipped = false;
      for (let index = row * columns; index < (row + 1) * columns; ++index) {
        const character = shown.characters[index];
        const attribute = effectiveAttribute(index);
        blinking = blinking || (attribute & 0x80) !== 0;
        if (drawn.characters[index] === character && drawn.attributes[index] === attribute) {
          continue;
        }
        if (!clipped) {
          // A font's glyph may reach beyond its cell: never beyond its row.
          context.save();
          context.beginPath();
          context.rect(0, row * cell.height, cell.width * columns, cell.height);
          context.clip();
          clipped = true;
        }
        drawCell(index, character, attribute);
        drawn.characters[index] = character;
        drawn.attributes[index] = attribute;
      }
      if (clipped) context.restore();
    }
    placeCursor();
    keepBlinking(blinking);
  }

  // The hardware cursor: scan lines start to end of eight, in the cell's foreground colour.
  function placeCursor() {
    const start = shown.cursorStart, end = shown.cursorEnd;
    if (!shown.cursorShown || start > end || start > 7) {
      cursor.style.display = "none";
      return;
    }
    const ratio = cell.ratio;
    const top = Math.round(start * cell.height / 8);
    const bottom = Math.round((Math.min(end, 7) + 1) * cell.height / 8);
    const index = shown.cursorRow * columns + shown.cursorColumn;
    cursor.style.left = shown.cursorColumn * cell.width / ratio + "px";
    cursor.style.top = (shown.cursorRow * cell.height + top) / ratio + "px";
    cursor.style.width = cell.width / ratio + "px";
    cursor.style.height = (bottom - top) / ratio + "px";
    cursor.style.background = palette[shown.attributes[index] & 0x0F];
    cursor.style.display = "block";
  }

  // A timer runs only while some cell blinks.
  function keepBlinking(blinking) {
    if (blinking && !blinkTimer) {
      blinkTimer = setInterval(() => {
        blinkOn = !blinkOn;
        for (let index = 0; index < columns * rows; ++index) {
          if ((drawn.attributes[index] & 0x80) !== 0) drawn.characters[index] = -1;
        }
        drawAll();
      }, blinkMilliseconds);
    } else if (!blinking && blinkTimer) {
      clearInterval(blinkTimer);
      blinkTimer = 0;
      blinkOn = true;
    }
  }

  function updateText() {
    for (let row = 0; row < rows; ++row) {
      let line = "";
      for (let column = 0; column < columns; ++column) {
        line += codePoints[shown.characters[row * columns + column]];
      }
      line = line.replace(/\s+$/u, "");
      if (rowElements[row].textContent !== line) rowElements[row].textContent = line;
    }
  }

  // The machine's display, handed over at each of its waits.
  function show(frame) {
    for (let row = 0; row < rows; ++row) {
      for (let column = 0; column < columns; ++column) {
        const from = (row * frame.stride + column) * 2;
        shown.characters[row * columns + column] = frame.cells[from];
        shown.attributes[row * columns + column] = frame.cells[from + 1];
      }
    }
    for (const key of ["cursorColumn", "cursorRow", "cursorStart", "cursorEnd", "cursorShown",
                       "pointerShown", "pointerColumn", "pointerRow", "pointerAttribute"]) {
      shown[key] = frame[key];
    }
    // With the pointer the mouse belongs to the program; without it the text can be selected.
    grid.classList.toggle("pages", !shown.pointerShown);
    drawAll();
    updateText();
  }

  function wait(reason, timeout) {
    status.waits += 1;
    status.waitReason = waitReasons[reason];
    // The first complete frame is the one shown at the first wait for input; a wait for the
    // clock to move is still part of the program's work.
    if (status.firstFrameMilliseconds === null && status.waitReason !== "clockRead") {
      status.firstFrameMilliseconds = performance.now();
    }
    return new Promise((resolve) => {
      let timer = 0;
      wakeUp = () => {
        clearTimeout(timer);
        wakeUp = null;
        status.waitReason = null;
        resolve();
      };
      if (timeout >= 0) timer = setTimeout(wakeUp, timeout);
    });
  }

  function wake() {
    if (wakeUp) wakeUp();
  }

  function ended(exitCode) {
    status.state = "ended";
    status.exitCode = exitCode;
    status.waitReason = null;
    guide = null;  // the screen stays as the program left it, blinking where it blinks
    const text = endedLine.querySelector("span");
    text.textContent = exitCode < 0 ? "The guide was interrupted."
                     : exitCode === 0 ? "The guide has ended."
                     : "The guide has ended with exit code " + exitCode + ".";
    endedLine.hidden = false;
    restartButton.focus();
  }

  function cellAt(event) {
    const box = canvas.getBoundingClientRect();
    const column = Math.floor((event.clientX - box.left) / (box.width / columns));
    const row = Math.floor((event.clientY - box.top) / (box.height / rows));
    return [Math.min(columns - 1, Math.max(0, column)), Math.min(rows - 1, Math.max(0, row))];
  }

  function onKey(event) {
    // AltGr, which some systems report as Ctrl and Alt together, types a character.
    const altGraph = event.getModifierState("AltGraph");
    if (!guide || (event.ctrlKey && !altGraph) || event.metaKey) {
      return;  // the browser's own shortcuts
    }
    const named = namedKeys.indexOf(event.key);
    let typed = 0;
    if (named <= 0) {
      if ([...event.key].length !== 1) return;  // modifiers, dead keys and the like
      typed = event.key.codePointAt(0);
      // Alt with a letter or digit is the key, whatever character the layout gives it.
      const match = event.altKey && /^(?:Key([A-Z])|Digit([0-9]))$/.exec(event.code);
      if (match) {
        const [, letter, digit] = match;
        typed = (letter ? (event.shiftKey ? letter : letter.toLowerCase()) : digit).codePointAt(0);
      }
    }
    const taken = guide._LhaKey(typed, Math.max(named, 0), event.shiftKey ? 1 : 0,
                                event.altKey && !altGraph ? 1 : 0);
    if (taken && !browserKeys.has(event.key)) event.preventDefault();
  }

  let press = null;  // a press where the program shows no pointer: perhaps a click

  function onPointerDown(event) {
    if (!guide || event.button !== 0) return;
    const [column, row] = cellAt(event);
    if (guide._LhaPointer(column, row, 1)) {
      event.preventDefault();
      grid.setPointerCapture(event.pointerId);
      press = null;
    } else {
      press = { x: event.clientX, y: event.clientY, id: event.pointerId };
    }
  }

  function onPointerMove(event) {
    if (!guide || !shown.pointerShown) return;
    const [column, row] = cellAt(event);
    guide._LhaPointer(column, row, (event.buttons & 1) !== 0 ? 1 : 0);
  }

  function onPointerUp(event) {
    if (!guide || event.button !== 0) return;
    const [column, row] = cellAt(event);
    if (guide._LhaPointer(column, row, 0)) return;
    // A click or a tap, not the end of a selection, stands for the Space bar.
    const selection = window.getSelection();
    if (press && press.id === event.pointerId && Math.hypot(event.clientX - press.x,
        event.clientY - press.y) < 8 && (!selection || selection.isCollapsed)) {
      guide._LhaClick();
    }
    press = null;
  }

  // The module, fetched and compiled once for every start of the program.
  function compile() {
    compiled ??= fetch("lha-guide.wasm").then((response) => {
      if (!response.ok) throw new Error("lha-guide.wasm: " + response.status);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes));
    return compiled;
  }

  function start() {
    endedLine.hidden = true;
    status.state = "running";
    status.exitCode = null;
    const instance = {
      lhaShow: show,
      lhaWait: wait,
      lhaWake: wake,
      lhaEnded: ended,
      instantiateWasm(imports, receive) {
        compile().then((module) => WebAssembly.instantiate(module, imports))
          .then((wasm) => receive(wasm));
        return {};
      },
      onRuntimeInitialized() {
        guide = instance;
        machine = instance;
        learnCharacterSet();
        learnGlyphs();
        drawn.characters.fill(-1);
      },
    };
    const memory = new URLSearchParams(location.search).get("memory");
    if (memory !== null && /^\d+$/.test(memory)) instance.lhaFreeParagraphs = Number(memory);
    grid.focus({ preventScroll: true });
    return createLhaGuide(instance);
  }

  compile();  // fetched and compiled while the page lays itself out
  window.addEventListener("keydown", onKey);
  grid.addEventListener("pointerdown", onPointerDown);
  grid.addEventListener("pointermove", onPointerMove);
  grid.addEventListener("pointerup", onPointerUp);
  grid.addEventListener("pointercancel", onPointerUp);
  window.addEventListener("resize", layOut);
  restartButton.addEventListener("click", () => {
    start();
  });

  // For tests: the cells as the page holds them, and where the program stands.
  window.lhaGuide = {
    status,
    screen() {
      const text = [], attributes = [];
      for (let row = 0; row < rows; ++row) {
        let line = "";
        const values = [];
        for (let column = 0; column < columns; ++column) {
          line += codePoints[shown.characters[row * columns + column]];
          values.push(shown.attributes[row * columns + column]);
        }
        text.push(line);
        attributes.push(values);
      }
      return { text, attributes, cursorShown: shown.cursorShown,
               pointerShown: shown.pointerShown,
               cell: { width: cell.width / cell.ratio, height: cell.height / cell.ratio } };
    },
    // Once the program has ended: cells written into its display, each [column, row,
    // character, attribute] 0-based, then the cursor at [column, row] in a BIOS shape
    // [start, end], shown as the host shows the display at a wait. For what no screen of the
    // program shows, such as blinking cells and a block cursor. False while it runs.
    showAfterEnd({ cells = [], cursor: [column, row] = [0, 0], shape: [start, end] = [6, 7] }) {
      if (status.state !== "ended") return false;
      for (const [c, r, character, attribute] of cells) {
        if (!machine._LhaTestPutCell(c, r, character, attribute)) return false;
      }
      return machine._LhaTestShow(column, row, start, end) === 1;
    },
  };

  layOut();
  start();
})();
