  // A part of the page's script, what the page holds and the elements it
  // makes; inline_page.mjs joins the parts in one function, so that they share
  // its names and nothing else sees them.

  var converter = null;
  var chosen = [];
  var offered = [];
  var links = [];
  var busy = false;

  function byId(id) { return document.getElementById(id); }

  function element(name, className, text) {
    var made = document.createElement(name);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  function svg(name, attributes) {
    var made = document.createElementNS('http://www.w3.org/2000/svg', name);
    Object.keys(attributes).forEach(function (key) { made.setAttribute(key, attributes[key]); });
    return made;
  }

  // What an error was, in a few words for the page's message.
  function describe(error) {
    if (!error) return 'unknown error';
    return String(error.name || 'Error') + (error.message ? ': ' + error.message : '');
  }

  // How many runs and Save alls have ended, for whoever watches the page.
  function finished() {
    document.body.dataset.finished = String(Number(document.body.dataset.finished || 0) + 1);
  }

  // Raise and Lower wait for the module and for maps; nothing can be chosen
  // or pressed while a run or Save all goes on.
  function setBusy(value) {
    busy = value;
    byId('raise').disabled = byId('lower').disabled = value || !converter || chosen.length === 0;
    byId('save-all').disabled = value;
    byId('maps').disabled = value || !converter;
    byId('results').setAttribute('aria-busy', String(value));
  }
