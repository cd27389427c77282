  // A part of the page's script, its start; inline_page.mjs joins the parts in
  // one function, so that they share its names and nothing else sees them.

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
      button.addEventListener('click', function () {
        language = button.dataset.language;
        storeLanguage();
        relabel();
      });
    });
    byId('maps').addEventListener('change', function (event) { choose(event.target.files); });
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
      converter = await createKovastep();
    } catch (error) {
      tooOld();
      return;
    }
    byId('notice').textContent = '';
    delete byId('notice').dataset.word;
    setBusy(false);
    document.body.dataset.ready = 'true';
  }

  start();
