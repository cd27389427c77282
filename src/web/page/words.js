// The page's words in English and Russian, the language they are shown in,
// and how an element is marked so that a change of language says it again.
import { initialLanguage, storeLanguage } from './language.js';

// Non-breaking spaces and hyphens ("\u00a0", "\u2011") and a word joiner
// ("\u2060") keep short phrases and file names whole on a narrow screen.
var WORDS = {
  en: {
    intro: 'Makes a copy of an Allods, Allods 2, RoM or RoM2 map (.alm) in which every monster is one level higher or lower, within levels 1 to 4. Human units and NPCs stay as they are.',
    private: 'Everything happens in this browser: the page sends nothing over the network, and your maps never leave this computer. Your original maps are never changed.',
    choose: 'Maps to convert (.alm)',
    chooseButton: 'Choose maps…',
    noneChosen: 'No maps chosen yet.',
    chosenCount: ['{0}\u00a0map chosen.', '{0}\u00a0maps chosen.'],
    drop: 'Or drop maps anywhere on this page.',
    dropAnywhere: 'Drop the files to choose them',
    raise: 'Raise levels (+)',
    lower: 'Lower levels (−)',
    loading: 'Starting…',
    nothingChosen: 'Choose one or more maps first.',
    working: 'Converting {0} of {1}…',
    finished: ['Finished: {0}\u00a0map. The results are below.', 'Finished: {0}\u00a0maps. The results are below.'],
    pageFailed: 'The page stopped: {0}. Choose the maps again to try once more.',
    summaryTitle: 'Results',
    countConverted: 'Converted:',
    countUnchanged: 'Copied unchanged:',
    countFailed: 'Failed:',
    saveAll: 'Save all as one zip',
    zipName: 'kovastep-maps.zip',
    zipping: 'Packing the maps into one zip…',
    zipped: 'The zip with {0} maps is ready: {1}.',
    zipAgain: 'Save the zip again: {0}',
    zipTooLarge: '“Save all” cannot make a zip larger than 4\u00a0GB. Save the maps one by one with the links on their cards.',
    zipFailed: 'The zip could not be made ({0}). Save the maps one by one with the links on their cards.',
    zipNotKept: 'The browser cannot hold a zip this large. Save the maps one by one with the links on their cards.',
    save: 'Save {0}',
    saveUnchanged: 'Save the unchanged copy {0}',
    Done: 'Converted',
    NoChanges: 'Not converted: no units section was found, so no monster was changed. The copy is identical to the original.',
    NotAMap: 'This file is not a map.',
    NotSupported: 'This map format is not supported.',
    CanNotRead: 'This map cannot be read: it is cut short or damaged.',
    CanNotWrite: 'The new map could not be written.',
    unreadable: 'The browser could not read this file. It may have been moved or changed while it was read.',
    tooLarge: 'The browser gives the page too little memory to convert this map. Use the kovastep program for it.',
    notKept: 'The browser cannot hold a map this large. Use the kovastep program for it.',
    failedInPage: 'The page could not convert this map ({0}).',
    raised: ['{1}\u00a0monster raised.', '{1}\u00a0monsters raised.'],
    lowered: ['{1}\u00a0monster lowered.', '{1}\u00a0monsters lowered.'],
    atTop: ['{1} was already at level\u00a04.', '{1} were already at level\u00a04.'],
    atBottom: ['{1} was already at level\u00a01.', '{1} were already at level\u00a01.'],
    noMonsters: 'No monsters were found in the units section.',
    echoCaption: 'The new level of each monster, in map order:',
    echoPlus: '“+” marks a unit record whose closing mark is missing: check those units in the map editor.',
    echoShowAll: 'Show all {0} levels',
    echoShowLess: 'Show fewer',
    console: 'What the console program prints after its banner',
    chart: 'Monsters at each level, before and after: {0}',
    chartLevel: 'level {0}: {1} before, {2} after',
    before: 'before',
    after: 'after',
    legend: 'Grey bars: before; blue bars: after.',
    level: 'Level {0}',
    tooOld: 'This browser is too old for this page. Open it in a current Chrome or Edge (97 or later), Opera (83 or later), Firefox (102 or later) or Safari (16 or later).',
    credits: 'The "Save all" zip is written by fflate (MIT licence; its text is in this page\'s source, and in LICENSE-\u2060fflate.txt in kovastep\'s web zip).'
  },
  ru: {
    intro: 'Делает копию карты «Аллодов», «Аллодов 2», RoM или RoM2 (.alm), в которой каждый монстр на уровень сильнее или слабее; уровни остаются в пределах от 1 до 4. Люди и NPC не меняются.',
    private: 'Всё работает прямо в браузере: страница ничего не отправляет в сеть, и ваши карты не покидают компьютер. Исходные карты остаются нетронутыми.',
    choose: 'Карты для преобразования (.alm)',
    chooseButton: 'Выбрать карты…',
    noneChosen: 'Карты пока не выбраны.',
    chosenCount: ['Выбрано\u00a0карт: {0}.', 'Выбрано\u00a0карт: {0}.'],
    drop: 'Или перетащите карты в любое место страницы.',
    dropAnywhere: 'Отпустите файлы, чтобы выбрать их',
    raise: 'Повысить уровни (+)',
    lower: 'Понизить уровни (−)',
    loading: 'Запуск…',
    nothingChosen: 'Сначала выберите одну или несколько карт.',
    working: 'Преобразование: {0} из {1}…',
    finished: ['Обработано\u00a0карт: {0}. Итоги\u00a0— ниже.', 'Обработано\u00a0карт: {0}. Итоги\u00a0— ниже.'],
    pageFailed: 'Страница остановилась: {0}. Выберите карты ещё раз, чтобы повторить.',
    summaryTitle: 'Итоги',
    countConverted: 'Преобразовано:',
    countUnchanged: 'Скопировано без изменений:',
    countFailed: 'С ошибкой:',
    saveAll: 'Сохранить всё одним zip\u2011архивом',
    zipName: 'kovastep-maps.zip',
    zipping: 'Карты упаковываются в один zip\u2011архив…',
    zipped: 'Архив готов: {1} (карт: {0}).',
    zipAgain: 'Сохранить архив ещё раз: {0}',
    zipTooLarge: '«Сохранить всё» не собирает архивы больше 4\u00a0ГБ. Сохраните карты по одной\u00a0— ссылками в их карточках.',
    zipFailed: 'Архив собрать не удалось ({0}). Сохраните карты по одной\u00a0— ссылками в их карточках.',
    zipNotKept: 'Браузеру не хватает памяти для такого большого архива. Сохраните карты по одной\u00a0— ссылками в их карточках.',
    save: 'Сохранить {0}',
    saveUnchanged: 'Сохранить копию {0} (без изменений)',
    Done: 'Преобразовано',
    NoChanges: 'Не преобразовано: секция юнитов не найдена, поэтому ни один монстр не изменён. Копия совпадает с исходной картой.',
    NotAMap: 'Это не карта.',
    NotSupported: 'Этот формат карты не поддерживается.',
    CanNotRead: 'Карту не удаётся прочитать: файл обрезан или повреждён.',
    CanNotWrite: 'Не удаётся записать новую карту.',
    unreadable: 'Браузер не смог прочитать этот файл. Возможно, его переместили или изменили, пока он читался.',
    tooLarge: 'Браузер даёт странице слишком мало памяти, чтобы преобразовать эту карту. Воспользуйтесь программой kovastep.',
    notKept: 'Браузеру не хватает памяти для такой большой карты. Воспользуйтесь программой kovastep.',
    failedInPage: 'Странице не удалось преобразовать эту карту ({0}).',
    raised: ['Повышено\u00a0монстров: {1}.', 'Повышено\u00a0монстров: {1}.'],
    lowered: ['Понижено\u00a0монстров: {1}.', 'Понижено\u00a0монстров: {1}.'],
    atTop: ['Уже были на 4\u2011м\u00a0уровне: {1}.', 'Уже были на 4\u2011м\u00a0уровне: {1}.'],
    atBottom: ['Уже были на 1\u2011м\u00a0уровне: {1}.', 'Уже были на 1\u2011м\u00a0уровне: {1}.'],
    noMonsters: 'В секции юнитов монстров не нашлось.',
    echoCaption: 'Новый уровень каждого монстра, по порядку в карте:',
    echoPlus: '«+» отмечает запись юнита без завершающей метки: проверьте такие юниты в редакторе карт.',
    echoShowAll: 'Показать все уровни ({0})',
    echoShowLess: 'Свернуть',
    console: 'Что выводит консольная программа после баннера',
    chart: 'Монстры по уровням, до и после: {0}',
    chartLevel: 'уровень {0}: было {1}, стало {2}',
    before: 'было',
    after: 'стало',
    legend: 'Серые полосы\u00a0— было, синие\u00a0— стало.',
    level: 'Уровень {0}',
    tooOld: 'Этот браузер слишком старый для страницы. Откройте её в свежей версии Chrome или Edge (97 и новее), Opera (83 и новее), Firefox (102 и новее) или Safari (16 и новее).',
    credits: 'Архив для «Сохранить всё» создаёт библиотека fflate (лицензия MIT; её текст есть в коде этой страницы и в файле LICENSE-\u2060fflate.txt в web-архиве kovastep).'
  }
};
var language = initialLanguage();

export function currentLanguage() { return language; }

// A word with its numbers put in; a pair of words is singular and plural.
export function word(key, args) {
  var text = WORDS[language][key];
  args = args || [];
  if (Array.isArray(text)) text = text[Number(args[0]) === 1 ? 0 : 1];
  return text.replace(/\{(\d)\}/g, function (_, n) { return String(args[Number(n)]); });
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
// a language: making one is dearer than using it.
var formats = {};
export function number(count) {
  if (!formats[language]) formats[language] = new Intl.NumberFormat(language === 'ru' ? 'ru-RU' : 'en-US');
  return formats[language].format(count);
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
