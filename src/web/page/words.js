// The language the page's words are shown in, and how an element is marked
// so that a change of language says it again; the words are in texts.js.
import { initialLanguage, storeLanguage } from './language.js';
import { WORDS } from './texts.js';


var language = initialLanguage();

export function currentLanguage() { return language; }

// A word with its numbers put in, each number written as the language
// writes it; a word with forms takes the one the language's plural rules give
// for its first number (or the one its `by` names). Numbers stay numbers in an element's data, so that a
// change of language writes them again.
export function word(key, args) {
  var text = WORDS[language][key];
  args = args || [];
  if (text && typeof text === 'object') {
    var count = args[text.by || 0];
    var form = typeof count === 'number' ? plurals(language).select(count) : 'other';
    text = text[form] || text.other;
  }
  return text.replace(/\{(\d)\}/g, function (_, n) { return written(args[Number(n)]); });
}

// A number as the language writes it; {percent: share} as a percentage.
function written(value) {
  if (typeof value === 'number') return number(value);
  if (value && typeof value === 'object' && 'percent' in value) return percent(value.percent);
  return String(value);
}

// Marks the element as showing one of the page's own texts, so that a
// change of language can say it again.
export function say(element, key, args) {
  element.dataset.word = key;
  if (args) element.dataset.args = JSON.stringify(args); else delete element.dataset.args;
  element.textContent = word(key, args);
  return element;
}

export function sayLabel(element, key, args) {
  element.dataset.label = key;
  if (args) element.dataset.labelArgs = JSON.stringify(args); else delete element.dataset.labelArgs;
  element.setAttribute('aria-label', word(key, args));
}

// Counts in thousands read with the language's digit groups. One formatter
// a language and kind: making one is dearer than using it.
var formats = {};
function formatter(kind, make) {
  var key = language + ' ' + kind;
  if (!formats[key]) formats[key] = make(language === 'ru' ? 'ru-RU' : 'en-US');
  return formats[key];
}
function plurals() {
  return formatter('plural', function (locale) { return new Intl.PluralRules(locale); });
}
export function number(count) {
  return formatter('number', function (locale) { return new Intl.NumberFormat(locale); }).format(count);
}
function percent(share) {
  return formatter('percent', function (locale) { return new Intl.NumberFormat(locale, { style: 'percent' }); })
    .format(share);
}

export var LEVELS = [1, 2, 3, 4];

// The chart's label: each level's counts before and after.
export function chartArgs(counts) {
  return [LEVELS.map(function (level, i) {
    return word('chartLevel', [level, counts.before[i], counts.after[i]]);
  }).join('; ')];
}

// Every text the page shows again in the chosen language, kept for the
// next visit.
export function chooseLanguage(chosen) {
  language = chosen;
  storeLanguage(chosen);
  relabel();
}

export function relabel() {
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
