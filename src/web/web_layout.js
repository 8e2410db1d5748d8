// The part of the page's script that the page carries in itself, run as soon as the screen's
// box has been parsed, before its picture: it places the screen while the header alone is
// there to measure, keeps the keys typed before the program runs and fetches the program.
// Once the page is parsed, lhaPage.start() shows it and fetches the rest of the script
// (web_page.js), which takes over through lhaPage. It knows nothing of the program: its size
// and the keyboard buffer's come from the page.
const lhaPage = (() => {
  "use strict";

  const grid = document.getElementById("grid");
  const columns = Number(grid.dataset.columns);
  const rows = Number(grid.dataset.rows);
  const build = grid.dataset.build;  // the files' content hash, so that no stale copy is used
  const typeAheadKeys = Number(grid.dataset.typeAhead);  // what the PC keyboard's buffer holds

  // Named keys, numbered as the host's web_keys.h numbers them.
  const namedKeys = ["", "ArrowUp", "ArrowDown", "ArrowRight", "ArrowLeft", "Home", "End",
    "PageUp", "PageDown", "Insert", "Delete", "Tab", "Enter", "Escape", "Backspace",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"];
  // Keys that always do what the browser does with them: reload, the address bar, full
  // screen, its tools.
  const browserKeys = new Set(["F5", "F6", "F11", "F12"]);

  const header = document.querySelector("header");
  const title = header.querySelector("h1");
  const turnHint = document.getElementById("turn");
  const canvas = grid.querySelector("canvas");

  const page = {
    columns, rows, grid, canvas,
    // The cell in device pixels, the ratio, the font's advance at 100 px (a monospace font's
    // usual until it is measured) and the font's size in device pixels.
    cell: { width: 0, height: 0, ratio: 1, advance: 60, fontSize: 0 },
    typeAhead: [],     // keys pressed before the program runs: [typed, named, shift]
    takeKey: null,     // set by the rest of the script: a key for the program, true if taken
    resized: null,     // set by the rest of the script: the layout done and drawn again
    module: null,      // a promise of the compiled WebAssembly module
  };

  // The first whole CSS pixel from at on that is also a whole device pixel, or the first
  // whole CSS pixel where none is near.
  function onWholePixels(at, ratio) {
    const first = Math.ceil(at);
    for (let value = first; value < first + 8; ++value) {
      if (Math.abs(value * ratio - Math.round(value * ratio)) < 1e-6) return value;
    }
    return first;
  }

  // Where a box of size starts, centred in the room from..from+room, on whole device pixels:
  // at from's first whole device pixel where the centre's would leave it too little room.
  function centred(from, room, size, ratio) {
    const at = onWholePixels(from + Math.max(0, (room - size) / 2), ratio);
    return at + size <= from + room + 1e-6 ? at : onWholePixels(from, ratio);
  }

  // The largest cell of whole device pixels, 9 by 16 within a pixel, that lets the whole
  // screen fit width by height CSS pixels.
  function largestCell(width, height, ratio) {
    const widest = Math.max(1, Math.floor(width * ratio / columns + 1e-6));
    const tallest = Math.max(2, Math.floor(height * ratio / rows + 1e-6));
    const fromWidth = Math.round(widest * 16 / 9);
    if (fromWidth <= tallest) return [widest, fromWidth];
    return [Math.max(1, Math.min(widest, Math.round(tallest * 9 / 16))), tallest];
  }

  // The screen is the page: as large as the window allows, in whole device pixels a cell,
  // the header shown only as far as it fits beside it, and nothing wider than the window.
  // Browser zoom changes the ratio and the window's CSS size together, so the screen keeps
  // its device pixels or gains some. True when the cell changed. With placeOnly it only
  // places the screen and sizes its text, which is all the first paint needs: the canvas and
  // the font's measure wait for the rest of the script.
  page.layOut = (placeOnly = false) => {
    const ratio = window.devicePixelRatio || 1;
    const viewportWidth = document.documentElement.clientWidth;
    const viewportHeight = window.innerHeight;
    const [width, height] = largestCell(viewportWidth, viewportHeight, ratio);
    const screenWidth = width * columns / ratio, screenHeight = height * rows / ratio;
    // On a phone held upright the screen is as wide as the phone and small: turning it helps.
    const [turnedWidth] = largestCell(viewportHeight, viewportWidth, ratio);
    turnHint.hidden = !(viewportHeight > viewportWidth && turnedWidth > width * 1.25);
    // The size first, so that the one layout the header's measure forces is the screen's.
    grid.style.width = screenWidth + "px";
    grid.style.height = screenHeight + "px";
    // The header shows, whole or its title alone, only where it leaves the screen the size
    // the window gives it: above the screen, whose top is on a whole device pixel. The title
    // is the header's first line, so its height in the header alone is measured with the rest.
    const fits = (bottom) => onWholePixels(bottom, ratio) + screenHeight <= viewportHeight + 1e-6;
    document.body.dataset.header = "full";
    let headerBottom = header.getBoundingClientRect().bottom;
    if (!fits(headerBottom)) {
      const titleBottom = title.getBoundingClientRect().bottom +
                          parseFloat(getComputedStyle(header).paddingBottom);
      document.body.dataset.header = fits(titleBottom) ? "title" : "none";
      headerBottom = fits(titleBottom) ? titleBottom : 0;
    }
    const left = centred(0, viewportWidth, screenWidth, ratio);
    const top = centred(headerBottom, viewportHeight - headerBottom, screenHeight, ratio);
    grid.style.left = left + "px";
    grid.style.top = top + "px";
    // The line under the screen is parsed after this script, and hidden until the program ends.
    if (!placeOnly) document.getElementById("ended").style.top = top + screenHeight + 8 + "px";
    const cell = page.cell;
    let { advance } = cell;
    if (!placeOnly && cell.width === width && cell.height === height && cell.ratio === ratio) {
      return false;
    }
    if (!placeOnly) {
      canvas.width = width * columns;
      canvas.height = height * rows;
      const measure = canvas.getContext("2d", { alpha: false });
      measure.font = "100px monospace";
      advance = measure.measureText("M").width || advance;
    }
    // The font as large as fits the cell, four fifths of its height at most.
    const fontSize = Math.max(1, Math.floor(Math.min(height * 0.8, width * 100 / advance)));
    grid.style.setProperty("--cell-width", width / ratio + "px");
    grid.style.setProperty("--cell-height", height / ratio + "px");
    grid.style.setProperty("--font-size", fontSize / ratio + "px");
    if (placeOnly) return false;
    page.cell = { width, height, ratio, advance, fontSize };
    return true;
  };

  // The key as the host takes it, [character typed, named key, shift], or null for what
  // stays the browser's: every combination with Ctrl, Alt or Meta, its own function keys, a
  // lone modifier, a dead key and the like.
  function keyOf(event) {
    // AltGr, which some systems report as Ctrl and Alt together, types a character.
    const altGraph = event.getModifierState("AltGraph");
    if (((event.ctrlKey || event.altKey) && !altGraph) || event.metaKey ||
        browserKeys.has(event.key)) {
      return null;
    }
    const shift = event.shiftKey ? 1 : 0;
    const named = namedKeys.indexOf(event.key);
    if (named > 0) return [0, named, shift];
    if ([...event.key].length !== 1) return null;
    return [event.key.codePointAt(0), 0, shift];
  }

  // Until the program runs, its keys wait here, as many as the PC keyboard's buffer holds.
  page.keepKey = (key) => {
    if (page.typeAhead.length >= typeAheadKeys) return false;
    page.typeAhead.push(key);
    return true;
  };

  window.addEventListener("keydown", (event) => {
    const key = keyOf(event);
    if (key && (page.takeKey ?? page.keepKey)(key)) event.preventDefault();
  });

  // Until the rest of the script takes over, a resize only places the screen again.
  window.addEventListener("resize", () => {
    if (page.resized) page.resized();
    else page.layOut(true);
  });
  page.layOut(true);
  // An address that names a topic after its "#" opens the program there, so the picture the
  // page was built with (the title screen) is not shown: the screen stays empty until the
  // program's first frame.
  if (location.hash.length > 1) grid.dataset.awaitingProgram = "";
  page.module = fetch("lha-guide.wasm?" + build).then((response) => {
    if (!response.ok) throw new Error("lha-guide.wasm: " + response.status);
    return response.arrayBuffer();
  }).then((bytes) => WebAssembly.compile(bytes));

  // The page is parsed: it is shown whole, and only now is the module's loader with the rest
  // of the script fetched, so that it runs after the first paint, not before.
  page.start = () => {
    document.body.dataset.shown = "";
    const script = document.createElement("script");
    script.src = "lha-guide.js?" + build;
    document.body.appendChild(script);
    if ("serviceWorker" in navigator) {
      window.addEventListener("load", () => navigator.serviceWorker.register("sw.js"));
    }
  };
  return page;
})();
