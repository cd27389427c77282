// Choosing maps with the button or by dropping them on the page.
import { clearResults, itemsOf } from './cards.js';
import { byId, element, setBusy, state } from './state.js';
import { say } from './words.js';

export function choose(files) {
  if (state.busy || !state.converter) return;
  state.chosen = Array.from(files);
  clearResults();
  var list = byId('chosen');
  list.textContent = '';
  itemsOf(state.chosen).forEach(function (item) { list.appendChild(element('li', '', item.title)); });
  if (state.chosen.length === 0) say(byId('chosen-count'), 'noneChosen');
  else say(byId('chosen-count'), 'chosenCount', [state.chosen.length]);
  byId('notice').textContent = '';
  delete byId('notice').dataset.word;
  setBusy(false);
}

function carriesFiles(event) {
  return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types || [], 'Files') >= 0;
}

// Files may be dropped anywhere on the window; an overlay shows that they
// will be taken.
export function acceptDrops() {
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
    event.dataTransfer.dropEffect = state.busy ? 'none' : 'copy';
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
