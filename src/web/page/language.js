  // A part of the page's script, the language of its words; inline_page.mjs
  // joins the parts in one function, so that they share its names and nothing
  // else sees them.

  var LANGUAGE_KEY = 'kovastep-language';
  var language = storedLanguage() || browserLanguage();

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

  function storeLanguage() {
    try { window.localStorage.setItem(LANGUAGE_KEY, language); } catch (error) { /* the choice lasts this visit */ }
  }

  function relabel() {
    document.documentElement.lang = language;
    document.querySelectorAll('[data-word]').forEach(function (element) {
      say(element, element.dataset.word, element.dataset.args ? JSON.parse(element.dataset.args) : null);
    });
    document.querySelectorAll('[data-label]').forEach(function (element) {
      if (element.dataset.counts) {
        sayLabel(element, element.dataset.label, chartArgs(JSON.parse(element.dataset.counts)));
      } else {
        sayLabel(element, element.dataset.label, element.dataset.labelArgs ? JSON.parse(element.dataset.labelArgs) : null);
      }
    });
    document.querySelectorAll('[data-language]').forEach(function (button) {
      button.setAttribute('aria-pressed', String(button.dataset.language === language));
    });
  }
