// The language of the page's words: the one chosen on an earlier visit, or
// the browser's.

var LANGUAGE_KEY = 'kovastep-language';

// The language the player chose before, or the browser's.
export function initialLanguage() { return storedLanguage() || browserLanguage(); }

// localStorage may be missing or refused (a file opened with storage off).
function storedLanguage() {
  try {
    var stored = window.localStorage.getItem(LANGUAGE_KEY);
    return stored === 'en' || stored === 'ru' ? stored : null;
  } catch (error) {
    return null;
  }
}

// The first of the browser's languages that the page has: a Russian
// browser's list may begin with "ru-RU" or "ru", or with another language.
function browserLanguage() {
  var wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
  for (var i = 0; i < wanted.length; i++) {
    if (/^ru\b/i.test(wanted[i])) return 'ru';
    if (/^en\b/i.test(wanted[i])) return 'en';
  }
  return 'en';
}

export function storeLanguage(language) {
  try { window.localStorage.setItem(LANGUAGE_KEY, language); } catch (error) { /* the choice lasts this visit */ }
}
