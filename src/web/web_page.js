// The page's half of the browser host, after the module's loader in lha-guide.js: draws the
// machine's display on the canvas that web_layout.js placed, hands keys and pointer events to
// the machine, says what a screen reader needs, and shows the end of the program with a way
// to start it again. It knows nothing of the program: its size comes from the page, what it
// shows from the machine's cells, its texts from the host.
(() => {
  "use strict";

  const page = lhaPage;
  const { columns, rows, grid, canvas } = page;
  const blinkMilliseconds = 229;     // attribute blink: every 16 frames at 70 Hz
  const dragDistance = 8;            // CSS pixels a finger moves before a touch is a drag
  // Why the machine waits, numbered as the machine's pc::WaitReason numbers them.
  const waitReasons = ["keyPoll", "keyRead", "clockRead"];

  const context = canvas.getContext("2d", { alpha: false });
  const firstPaint = document.getElementById("first-paint");
  const textLayer = document.getElementById("text");
  const rowElements = [...textLayer.children];
  const cursor = document.getElementById("cursor");
  const highlight = document.getElementById("highlight");
  const endedLine = document.getElementById("ended");
  const restartButton = endedLine.querySelector("button");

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
  let palette = [];          // CSS colours of the sixteen attribute colours
  let codePoints = [];       // the Unicode character of each display byte
  let font = "";             // the canvas's font, for the layout's cell
  let glyphRects = [];       // per byte: device-pixel rectangles, or null for the font
  let blinkOn = true;
  let blinkTimer = 0;
  let wakeUp = null;
  let mouseOver = false;     // a mouse, not a finger or pen, is over the screen
  let frameMarked = false;   // the first complete frame has its performance mark
  const status = { state: "loading", exitCode: null, waits: 0, waitReason: null };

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
    const { cell } = page;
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

  // The cells as the layout made them, with the font to fill them; drawn afresh when they
  // changed.
  function layOut() {
    if (!page.layOut()) return;
    font = page.cell.fontSize + "px monospace";
    if (machine) learnGlyphs();
    drawn.characters.fill(-1);
    drawAll();
  }

  function effectiveAttribute(index) {
    let attribute = shown.attributes[index];
    if (shown.pointerShown && mouseOver &&
        index === shown.pointerRow * columns + shown.pointerColumn) {
      attribute = shown.pointerAttribute;  // as the mouse driver draws its pointer
    }
    return attribute;
  }

  function drawCell(index, character, attribute) {
    const { cell } = page;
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
    const { cell } = page;
    context.font = font;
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
    const { cell } = page, { ratio } = cell;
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
    // The picture the page came with stays until the canvas shows the same.
    firstPaint?.remove();
    textLayer.classList.remove("first-paint");
    updateText();
    if (frame.highlight) highlight.textContent = frame.highlight;
  }

  function wait(reason, timeout) {
    status.waits += 1;
    status.waitReason = waitReasons[reason];
    // The first complete frame is the one shown at the first wait for input; a wait for the
    // clock to move is still part of the program's work.
    if (!frameMarked && status.waitReason !== "clockRead") {
      frameMarked = true;
      performance.mark("first complete frame");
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

  // What the address names after its "#" ("#6", "#adding", "#extracting%20a%20file"),
  // decoded: the program reads it as it starts.
  function addressFragment() {
    const fragment = location.hash.slice(1);
    try {
      return decodeURIComponent(fragment);
    } catch {
      return fragment;  // a stray "%": as it stands
    }
  }

  // The machine is on: the keys typed meanwhile are its keyboard's type-ahead.
  function started(instance) {
    for (const [typed, named, shift] of page.typeAhead.splice(0)) instance._LhaKey(typed, named, shift);
  }

  function ended(exitCode, notice) {
    status.state = "ended";
    status.exitCode = exitCode;
    status.waitReason = null;
    guide = null;  // the screen stays as the program left it, blinking where it blinks
    endedLine.querySelector("span").textContent =
      exitCode > 0 ? `${notice} with exit code ${exitCode}.` : `${notice}.`;
    endedLine.hidden = false;
    restartButton.focus();
  }

  function cellAt(event) {
    const box = canvas.getBoundingClientRect();
    const column = Math.floor((event.clientX - box.left) / (box.width / columns));
    const row = Math.floor((event.clientY - box.top) / (box.height / rows));
    return [Math.min(columns - 1, Math.max(0, column)), Math.min(rows - 1, Math.max(0, row))];
  }

  function showMouse(over) {
    if (mouseOver === over) return;
    mouseOver = over;
    if (shown.pointerShown) drawAll();
  }

  let press = null;  // a press where the program shows no pointer: perhaps a click
  let touch = null;  // a finger or pen on the screen while the program shows the pointer

  // A finger or pen presses the button only once it is clear what it does: a tap presses
  // and releases where it lifts, a drag presses where it started and follows; two fingers
  // are the browser's pinch, which the program never sees.
  function onPointerDown(event) {
    if (event.pointerType !== "mouse") showMouse(false);
    if (!guide || event.button !== 0) return;
    const [column, row] = cellAt(event);
    if (shown.pointerShown && event.pointerType !== "mouse") {
      touch = event.isPrimary ? { id: event.pointerId, x: event.clientX, y: event.clientY,
                                  column, row, dragging: false } : null;
      press = null;
      return;
    }
    if (guide._LhaPointer(column, row, 1)) {
      event.preventDefault();
      grid.setPointerCapture(event.pointerId);
      press = null;
    } else {
      press = { x: event.clientX, y: event.clientY, id: event.pointerId };
    }
  }

  function onPointerMove(event) {
    if (event.pointerType === "mouse") showMouse(true);
    if (!guide || !shown.pointerShown) return;
    const [column, row] = cellAt(event);
    if (event.pointerType === "mouse") {
      guide._LhaPointer(column, row, (event.buttons & 1) !== 0 ? 1 : 0);
      return;
    }
    if (!touch || touch.id !== event.pointerId) return;
    if (!touch.dragging && Math.hypot(event.clientX - touch.x, event.clientY - touch.y) >= dragDistance) {
      touch.dragging = true;
      guide._LhaPointer(touch.column, touch.row, 1);
    }
    if (touch.dragging) guide._LhaPointer(column, row, 1);
  }

  function onPointerUp(event) {
    if (!guide || event.button !== 0) return;
    const [column, row] = cellAt(event);
    if (touch && touch.id === event.pointerId) {
      if (!touch.dragging) guide._LhaPointer(column, row, 1);
      guide._LhaPointer(column, row, 0);
      touch = null;
      return;
    }
    if (guide._LhaPointer(column, row, 0)) return;
    // A click or a tap, not the end of a selection, stands for the Space bar.
    const selection = window.getSelection();
    if (press && press.id === event.pointerId && Math.hypot(event.clientX - press.x,
        event.clientY - press.y) < dragDistance && (!selection || selection.isCollapsed)) {
      guide._LhaClick();
    }
    press = null;
  }

  // The browser took the gesture (a pinch, a scroll): a finger that had not yet pressed the
  // button never does, one that dragged lets it go where it was.
  function onPointerCancel(event) {
    if (touch && touch.id === event.pointerId) {
      if (touch.dragging && guide) guide._LhaPointer(...cellAt(event), 0);
      touch = null;
    }
    press = null;
  }

  function start() {
    endedLine.hidden = true;
    status.exitCode = null;
    const instance = {
      lhaShow: show,
      lhaWait: wait,
      lhaWake: wake,
      lhaStarted: () => started(instance),
      lhaEnded: ended,
      lhaFragment: addressFragment,
      instantiateWasm(imports, receive) {
        page.module.then((module) => WebAssembly.instantiate(module, imports))
          .then((wasm) => receive(wasm));
        return {};
      },
      onRuntimeInitialized() {
        guide = instance;
        machine = instance;
        status.state = "running";
        learnCharacterSet();
        learnGlyphs();
        drawn.characters.fill(-1);
      },
    };
    grid.focus({ preventScroll: true });
    return createLhaGuide(instance);
  }

  // The program's keys: to the running program, kept while it starts.
  page.takeKey = ([typed, named, shift]) => {
    if (guide) return guide._LhaKey(typed, named, shift) !== 0;
    return status.state === "loading" && page.keepKey([typed, named, shift]);
  };
  grid.addEventListener("pointerdown", onPointerDown);
  grid.addEventListener("pointermove", onPointerMove);
  grid.addEventListener("pointerup", onPointerUp);
  grid.addEventListener("pointercancel", onPointerCancel);
  grid.addEventListener("pointerleave", (event) => {
    if (event.pointerType === "mouse") showMouse(false);
  });
  page.resized = layOut;
  restartButton.addEventListener("click", () => {
    status.state = "loading";
    start();
  });

  /* test hooks */

  layOut();
  start();
})();
