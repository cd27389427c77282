  // A part of the page's script, choosing maps with the button or by dropping
  // them; inline_page.mjs joins the parts in one function, so that they share
  // its names and nothing else sees them.

  function choose(files) {
    if (busy || !converter) return;
    chosen = Array.from(files);
    clearResults();
    var list = byId('chosen');
    list.textContent = '';
    itemsOf(chosen).forEach(function (item) { list.appendChild(element('li', '', item.title)); });
    if (chosen.length === 0) say(byId('chosen-count'), 'noneChosen');
    else say(byId('chosen-count'), 'chosenCount', [chosen.length]);
    byId('notice').textContent = '';
    delete byId('notice').dataset.word;
    setBusy(false);
  }

  function carriesFiles(event) {
    return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types || [], 'Files') >= 0;
  }

  // Files may be dropped anywhere on the window; an overlay shows that they
  // will be taken.
  function acceptDrops() {
    var overlay = byId('overlay');
    var depth = 0;
    window.addEventListener('dragenter', function (event) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      depth++;
      overlay.hidden = false;
    });
    window.addEventListener('dragover', function (event) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = busy ? 'none' : 'copy';
    });
    window.addEventListener('dragleave', function () {
      depth = Math.max(0, depth - 1);
      if (depth === 0) overlay.hidden = true;
    });
    window.addEventListener('drop', function (event) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      depth = 0;
      overlay.hidden = true;
      choose(event.dataTransfer.files);
    });
  }
