  // The browser tests' view into the page, in the test build of the site only: the cells as
  // the page holds them and where the program stands; a memory limit from the address
  // (?memory=N paragraphs); and, once the program has ended, cells and a cursor written into
  // its display for what no screen of it shows.
  {
    const memory = new URLSearchParams(location.search).get("memory");
    if (memory !== null && /^\d+$/.test(memory)) {
      const pageStarted = started;
      started = (instance) => {
        instance._LhaTestLimitMemory(Number(memory));
        pageStarted(instance);
      };
    }
  }

  window.lhaGuide = {
    status,
    screen() {
      const text = [], attributes = [];
      const { cell } = page;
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
               pointerShown: shown.pointerShown, pointerDrawn: shown.pointerShown && mouseOver,
               cell: { width: cell.width / cell.ratio, height: cell.height / cell.ratio,
                       deviceWidth: cell.width, deviceHeight: cell.height } };
    },
    // Each cell [column, row, character, attribute] 0-based, then the cursor at [column, row]
    // in a BIOS shape [start, end], shown as the host shows the display at a wait. False
    // while the program runs.
    showAfterEnd({ cells = [], cursor: [column, row] = [0, 0], shape: [start, end] = [6, 7] }) {
      if (status.state !== "ended") return false;
      for (const [c, r, character, attribute] of cells) {
        if (!machine._LhaTestPutCell(c, r, character, attribute)) return false;
      }
      return machine._LhaTestShow(column, row, start, end) === 1;
    },
  };
