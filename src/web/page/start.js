// The page's start: its controls wired, and the module made. The page
// chooses maps, hands each to the module and shows what happened to it, in
// the page's words and, word for word, as the console program prints it;
// every map-format rule stays in the module.
import { run, stopRun } from './cards.js';
import { acceptDrops, choose, removeAll } from './choosing.js';
import { chooseFolder, folderSaving, forgetFolder } from './folder.js';
import { saveAll } from './save_all.js';
import { byId, setBusy, state } from './state.js';
import { chooseLanguage, relabel, say } from './words.js';

function tooOld() {
  var notice = byId('too-old');
  say(notice, 'tooOld');
  notice.hidden = false;
  document.querySelector('main').hidden = true;
}

async function start() {
  document.querySelector('main').hidden = false;
  relabel();
  document.querySelectorAll('[data-language]').forEach(function (button) {
    button.addEventListener('click', function () { chooseLanguage(button.dataset.language); });
  });
  byId('maps').addEventListener('click', function (event) { if (state.busy) event.preventDefault(); });
  byId('maps').addEventListener('change', function (event) {
    var files = Array.from(event.target.files);
    // Chosen again, the same files add to the list again.
    event.target.value = '';
    choose(files);
  });
  byId('remove-all').addEventListener('click', removeAll);
  byId('folder-row').hidden = !folderSaving();
  byId('folder-choose').addEventListener('click', chooseFolder);
  byId('folder-forget').addEventListener('click', forgetFolder);
  byId('stop').addEventListener('click', stopRun);
  acceptDrops();
  byId('raise').addEventListener('click', function () { run('raise'); });
  byId('lower').addEventListener('click', function () { run('lower'); });
  byId('save-all').addEventListener('click', saveAll);
  setBusy(false);

  say(byId('notice'), 'loading');
  // A browser without WebAssembly, or too old for the page's security
  // policy ('wasm-unsafe-eval': Chromium 97, Firefox 102, Safari 16), cannot
  // start the module.
  if (typeof WebAssembly !== 'object') {
    tooOld();
    return;
  }
  try {
    state.converter = await createKovastep();
  } catch (error) {
    tooOld();
    return;
  }
  byId('notice').textContent = '';
  delete byId('notice').dataset.word;
  setBusy(false);
}

start();
