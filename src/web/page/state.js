// What the page holds (the module, the maps chosen, the maps offered for
// saving with their object URLs, the names offered in this visit, whether a
// run or Save all goes on), and the helpers every part uses to make its
// elements.

export var state = {
  converter: null,
  // { file, fingerprint, key } in the order chosen; the fingerprint is what
  // the file held then, or null where it could not be read.
  chosen: [],
  offered: [],
  links: [],
  // Download names offered in this visit, by their key: a raised and a
  // lowered copy of one map never share a name.
  taken: new Set(),
  mode: null,
  busy: false,
  stopAsked: false,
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

// Two names Windows takes for one: each letter as its own capital, in any
// alphabet (a letter whose capital is two letters stays as it is).
export function nameKey(name) {
  return Array.from(name, function (c) {
    var upper = c.toUpperCase();
    return upper.length === c.length ? upper : c;
  }).join('');
}

// What an error was, for the element's data: the page's words never show it.
export function describe(error) {
  if (!error) return 'unknown error';
  return String(error.name || 'Error') + (error.message ? ': ' + error.message : '');
}

// A control that is busy keeps its place and its focus: it reads and looks
// disabled (aria-disabled), and its handler does nothing.
function markBusy(control, value) {
  control.setAttribute('aria-disabled', String(value));
  control.classList.toggle('busy', value);
}

// Raise and Lower wait for the module and for maps; nothing can be chosen,
// taken out or pressed but Stop while a run or Save all goes on.
export function setBusy(value) {
  state.busy = value;
  var none = !state.converter || state.chosen.length === 0;
  ['raise', 'lower'].forEach(function (id) {
    byId(id).disabled = none && !value;
    markBusy(byId(id), value);
  });
  markBusy(byId('save-all'), value);
  byId('maps').disabled = !state.converter;
  markBusy(byId('maps'), value);
  markBusy(document.querySelector('label[for="maps"]'), value);
  markBusy(byId('remove-all'), value);
  markBusy(byId('folder-choose'), value);
  markBusy(byId('folder-forget'), value);
  byId('remove-all').hidden = state.chosen.length === 0;
  document.querySelectorAll('#chosen button').forEach(function (button) { markBusy(button, value); });
  byId('stop').hidden = !value;
  byId('results').setAttribute('aria-busy', String(value));
}
