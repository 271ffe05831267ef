(async () => {
  const data = JSON.parse(document.getElementById('replay').textContent);
  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', {alpha: false});
  ctx.imageSmoothingEnabled = false;
  const bytes = Uint8Array.from(atob(data.atlas), c => c.charCodeAt(0));
  const atlas = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
      {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
  const keyEvery = 32;
  const keyframes = new Map();  // step -> ImageData, kept as steps are painted past them
  let shown = -1, shownBack = false, drawn = 0;

  // A frame: the index of its base, the panel's shift, its rectangles in the atlas.
  function paint(frame) {
    const shift = frame[1];
    if (shift !== 0) {
      const [x, y, w, h] = data.panel;
      const rows = ctx.getImageData(x, shift < 0 ? y - shift : y, w, h - Math.abs(shift));
      ctx.putImageData(rows, x, shift < 0 ? y : y + shift);
    }
    for (let i = 2; i + 5 < frame.length; i += 6) {
      const [x, y, w, h, ax, ay] = frame.slice(i, i + 6);
      ctx.drawImage(atlas, ax, ay, w, h, x, y, w, h);
    }
  }

  function paintForward(n) {
    let at = Math.floor(n / keyEvery) * keyEvery;
    while (at > 0 && !keyframes.has(at)) at -= keyEvery;
    if (!shownBack && shown >= at && shown <= n) {
      at = shown;
    } else if (at > 0) {
      ctx.putImageData(keyframes.get(at), 0, 0);
    } else {
      paint(data.forward[0]);
    }
    for (let s = at + 1; s <= n; ++s) {
      paint(data.forward[s]);
      if (s % keyEvery === 0 && !keyframes.has(s)) {
        keyframes.set(s, ctx.getImageData(0, 0, 640, 480));
      }
    }
  }

  // The game pane: the run of the step shown marked and kept in the pane's own view (the
  // page stays where it is), and the position's FEN.
  const pane = data.pane, moves = document.getElementById('moves');
  const runs = moves ? moves.getElementsByTagName('span') : [];
  function showPane(n) {
    if (!pane) return;
    const old = moves.querySelector('.marked');
    if (old) old.classList.remove('marked');
    const i = n < pane.marked.length ? pane.marked[n] : -1;
    const run = i >= 0 ? runs[i] : undefined;
    if (run) {
      run.classList.add('marked');
      const r = run.getBoundingClientRect(), m = moves.getBoundingClientRect();
      const room = Math.min(32, m.height / 4);
      const above = r.top - (m.top + room), below = r.bottom - (m.bottom - room);
      if (above < 0) {
        moves.scrollTop += above;
      } else if (below > 0) {
        moves.scrollTop += Math.min(above, below);  // a run taller than the pane: its start
      }
    }
    moves.dataset.marked = run ? i : -1;
    document.getElementById('fen').textContent = n < pane.fen.length ? pane.fen[n] : '';
  }

  function show(n, back) {
    n = Math.max(0, Math.min(data.steps, n));
    if (back && n < data.steps) {
      const b = data.back[n];
      paintForward(n + b[0]);
      paint(b);
    } else {
      back = false;
      paintForward(n);
    }
    shown = n;
    shownBack = back;
    canvas.dataset.step = n;
    canvas.dataset.frame = back ? 'back' : 'forward';
    showPane(n);
    canvas.dataset.drawn = ++drawn;
    keepAddress();
  }

  // A browser ignores a page that changes its address too often (a held key): at most ten
  // times a second, the last step always.
  let addressAt = -1000, addressTimer = 0;
  function keepAddress() {
    clearTimeout(addressTimer);
    const wait = addressAt + 100 - performance.now();
    if (wait > 0) {
      addressTimer = setTimeout(keepAddress, wait);
      return;
    }
    addressAt = performance.now();
    history.replaceState(null, '', '#step=' + shown);
    canvas.dataset.address = location.hash;
  }

  function stepInAddress() {
    const m = /^#step=(\d+)$/.exec(location.hash);
    return m ? Number(m[1]) : 0;
  }

  // The panel's rows show the game lines from its top line on; a row goes to the last step
  // that played a move of its line.
  function stepOfRow(x, y) {
    const [px, py, pw, ph] = data.panel;
    if (x < px || x >= px + pw || y < py || y >= py + ph) return -1;
    const line = (shownBack ? data.backTop : data.top)[shown] + Math.floor((y - py) / 16);
    return data.line.lastIndexOf(line);
  }

  addEventListener('keydown', e => {
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    switch (e.key) {
      case 'd': case 'D': case 'ArrowDown':
        if (shown < data.steps) show(shown + 1, false);
        break;
      case 'u': case 'U': case 'ArrowUp':
        if (shown > 0) show(shown - 1, true);
        break;
      case 'Home':
        show(0, false);
        break;
      case 'End':
        show(data.steps, false);
        break;
      default:
        return;
    }
    e.preventDefault();
  });
  canvas.addEventListener('click', e => {
    const r = canvas.getBoundingClientRect();
    const step = stepOfRow((e.clientX - r.left) * 640 / r.width,
                           (e.clientY - r.top) * 480 / r.height);
    if (step >= 0) show(step, false);
  });
  // A click on a move or a comment goes to its step; one that ends a selection selects.
  if (moves) {
    moves.addEventListener('click', e => {
      const run = e.target.closest('[data-step]');
      if (run && getSelection().isCollapsed) show(Number(run.dataset.step), false);
    });
  }

  // The FEN to the clipboard; where the page may not write it there, through a selected text.
  // The button's data-copied says how it went.
  const copy = document.getElementById('copy');
  function copyBySelection(text) {
    const area = document.createElement('textarea');
    area.value = text;
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    let done = false;
    try {
      done = document.execCommand('copy');
    } catch (e) {
      done = false;
    }
    area.remove();
    copy.focus();
    return done;
  }
  if (copy) {
    copy.addEventListener('click', async () => {
      const text = document.getElementById('fen').textContent;
      let how = 'clipboard';
      try {
        await navigator.clipboard.writeText(text);
      } catch (e) {
        how = copyBySelection(text) ? 'selection' : 'failed';
      }
      document.getElementById('copied').textContent = how === 'failed' ? 'not copied' : 'copied';
      copy.dataset.copied = how;
    });
  }

  addEventListener('hashchange', () => show(stepInAddress(), false));
  show(stepInAddress(), false);
})();
