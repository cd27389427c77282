// What the page holds (the module, the maps chosen, the maps offered for
// saving with their object URLs, whether a run or Save all goes on), and the
// helpers every part uses to make its elements.
export var state = {
  converter: null,
  chosen: [],
  offered: [],
  links: [],
  busy: false,
};

export function byId(id) { return document.getElementById(id); }

export function element(name, className, text) {
  var made = document.createElement(name);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

export function svg(name, attributes) {
  var made = document.createElementNS('http://www.w3.org/2000/svg', name);
  Object.keys(attributes).forEach(function (key) { made.setAttribute(key, attributes[key]); });
  return made;
}

// What an error was, in a few words for the page's message.
export function describe(error) {
  if (!error) return 'unknown error';
  return String(error.name || 'Error') + (error.message ? ': ' + error.message : '');
}

// How many runs and Save alls have ended, for whoever watches the page.
export function finished() {
  document.body.dataset.finished = String(Number(document.body.dataset.finished || 0) + 1);
}

// Raise and Lower wait for the module and for maps; nothing can be chosen
// or pressed while a run or Save all goes on.
export function setBusy(value) {
  state.busy = value;
  byId('raise').disabled = byId('lower').disabled = value || !state.converter || state.chosen.length === 0;
  byId('save-all').disabled = value;
  byId('maps').disabled = value || !state.converter;
  byId('results').setAttribute('aria-busy', String(value));
}
