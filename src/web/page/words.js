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
    chosenCount: { one: '{0}\u00a0map chosen.', other: '{0}\u00a0maps chosen.' },
    reading: 'Reading the chosen maps…',
    drop: 'Or drop maps, or a folder of maps, anywhere on this page.',
    dropAnywhere: 'Drop the files to choose them',
    dropWhileBusy: 'A run is under way: wait for it to end, or press Stop, then drop the maps again.',
    folderEmpty: '{0}: no maps (.alm) in this folder.',
    folderBelow: '{0}: maps (.alm) only in its sub-folders. Drop the folders that hold the maps.',
    folderButton: 'Save into a folder…',
    folderNone: 'New maps are offered as downloads.',
    folderChosen: 'New maps are saved into the folder “{0}”.',
    folderForget: 'Offer downloads instead',
    savedInFolder: 'Saved in the folder as {0}.',
    folderFailed: 'The new map could not be written into the folder: the disk may be full, or the folder gone.',
    remove: 'Remove',
    removeOne: 'Remove {0} from the list',
    removeAll: 'Remove all',
    raise: 'Raise levels (+)',
    lower: 'Lower levels (−)',
    stop: 'Stop',
    loading: 'Starting…',
    nothingChosen: 'Choose one or more maps first.',
    working: 'Converting {0} of {1}…',
    workingShare: 'Converting {0} of {1}… {2}',
    finished: { one: 'Finished: {0}\u00a0map. The results are below.', other: 'Finished: {0}\u00a0maps. The results are below.' },
    stopped: { by: 1, one: 'Stopped: {0} of {1}\u00a0map converted.', other: 'Stopped: {0} of {1}\u00a0maps converted (those shown below); the rest were not.' },
    pageFailed: 'The page stopped on an error. Choose the maps again to try once more.',
    summaryTitle: 'Results',
    countConverted: 'Converted:',
    countUnchanged: 'Copied unchanged:',
    countFailed: 'Failed:',
    count: '{0}',
    saveAll: 'Save all as one zip',
    zipping: 'Packing the maps into one zip…',
    zipped: { one: 'The zip with {0}\u00a0map is ready: {1}.', other: 'The zip with {0}\u00a0maps is ready: {1}.' },
    zipSaved: { one: '{0}\u00a0map saved in {1}.', other: '{0}\u00a0maps saved in {1}.' },
    zipAgain: 'Download the zip again: {0}',
    zipFailed: 'The zip could not be made. Download the maps one by one with the links on their cards.',
    zipNotKept: 'The browser does not have the memory for a zip this large. Download the maps one by one with the links on their cards.',
    download: 'Download {0}',
    downloadUnchanged: 'Download the unchanged copy {0}',
    Converted: 'Converted',
    CopiedUnchanged: 'Not converted: no units section was found, so no monster was changed. The copy is identical to the original.',
    NotAMap: 'This file is not a map.',
    NotSupported: 'This map format is not supported.',
    SourceUnreadable: 'This map cannot be read: it is cut short or damaged.',
    DestinationNotWritten: 'The new map could not be written.',
    changed: 'This map could not be read: it changed or was removed after it was chosen. Choose it again.',
    unreadable: 'The browser could not read this file. Choose it again.',
    tooLarge: 'The browser gives the page too little memory to convert this map. Use the kovastep program for it.',
    notKept: 'The browser does not have the memory to hold a map this large. Use the kovastep program for it.',
    notKeptFolder: 'The browser does not have the memory to hold a map this large. Choose “Save into a folder…” and convert it again, or use the kovastep program.',
    failedInPage: 'The page could not convert this map. Use the kovastep program for it.',
    raised: { one: '{0}\u00a0monster raised.', other: '{0}\u00a0monsters raised.' },
    lowered: { one: '{0}\u00a0monster lowered.', other: '{0}\u00a0monsters lowered.' },
    atTop: { one: '{0} was already at level\u00a04.', other: '{0} were already at level\u00a04.' },
    atBottom: { one: '{0} was already at level\u00a01.', other: '{0} were already at level\u00a01.' },
    kept: { one: '{0} was kept as it was: no level\u00a0{1} is known for its kind.', other: '{0} were kept as they were: no level\u00a0{1} is known for their kind.' },
    keptHint: 'To move a kept monster, change its level in the map editor: the editor picks the right monster for that level.',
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
    credits: 'The "Save all" zip is written by client-zip (MIT licence; its text is in this page\'s source, and in LICENSE-\u2060client-zip.txt in kovastep\'s web zip).'
  },
  ru: {
    intro: 'Делает копию карты (.alm) «Аллодов: Печати тайны» или «Аллодов 2: Повелителя душ» (за рубежом\u00a0— Rage of Mages и Rage of Mages II, RoM и RoM2), в которой каждый монстр на уровень сильнее или слабее; уровни остаются в пределах от 1 до 4. Люди и NPC не меняются.',
    private: 'Всё работает прямо в браузере: страница ничего не отправляет в сеть, и ваши карты не покидают компьютер. Исходные карты остаются нетронутыми.',
    choose: 'Карты для преобразования (.alm)',
    chooseButton: 'Выбрать карты…',
    noneChosen: 'Карты пока не выбраны.',
    chosenCount: { one: 'Выбрана {0}\u00a0карта.', few: 'Выбраны {0}\u00a0карты.', many: 'Выбрано {0}\u00a0карт.', other: 'Выбрано карт: {0}.' },
    reading: 'Чтение выбранных карт…',
    drop: 'Можно и перетащить карты или папку с картами в любое место страницы.',
    dropAnywhere: 'Отпустите файлы, чтобы выбрать их',
    dropWhileBusy: 'Идёт преобразование: дождитесь его окончания или нажмите «Остановить», а затем перетащите карты снова.',
    folderEmpty: '{0}: в этой папке нет карт (.alm).',
    folderBelow: '{0}: карты (.alm) есть только во вложенных папках. Перетащите папки, в которых лежат карты.',
    folderButton: 'Сохранять в папку…',
    folderNone: 'Новые карты предлагаются для скачивания.',
    folderChosen: 'Новые карты сохраняются в папку «{0}».',
    folderForget: 'Скачивать карты, а не сохранять в папку',
    savedInFolder: 'Сохранена в папку под именем {0}.',
    folderFailed: 'Новую карту не удалось записать в папку: возможно, диск заполнен или папки больше нет.',
    remove: 'Убрать',
    removeOne: 'Убрать {0} из списка',
    removeAll: 'Убрать все',
    raise: 'Повысить уровни (+)',
    lower: 'Понизить уровни (−)',
    stop: 'Остановить',
    loading: 'Запуск…',
    nothingChosen: 'Сначала выберите одну или несколько карт.',
    working: 'Преобразование: {0} из {1}…',
    workingShare: 'Преобразование: {0} из {1}… {2}',
    finished: { one: 'Готово: обработана {0}\u00a0карта. Итоги\u00a0— ниже.', few: 'Готово: обработаны {0}\u00a0карты. Итоги\u00a0— ниже.', many: 'Готово: обработано {0}\u00a0карт. Итоги\u00a0— ниже.', other: 'Готово: обработано карт: {0}. Итоги\u00a0— ниже.' },
    stopped: 'Остановлено. Преобразовано карт: {0} из {1} (они показаны ниже), остальные не начаты.',
    pageFailed: 'Работа страницы прервана ошибкой. Выберите карты ещё раз, чтобы повторить.',
    summaryTitle: 'Итоги',
    countConverted: 'Преобразовано:',
    countUnchanged: 'Скопировано без изменений:',
    countFailed: 'С ошибкой:',
    count: '{0}',
    saveAll: 'Сохранить всё одним zip\u2011архивом',
    zipping: 'Карты упаковываются в один zip\u2011архив…',
    zipped: { one: 'Архив готов: {1} ({0}\u00a0карта).', few: 'Архив готов: {1} ({0}\u00a0карты).', many: 'Архив готов: {1} ({0}\u00a0карт).', other: 'Архив готов: {1} (карт: {0}).' },
    zipSaved: { one: 'В архив {1} сохранена {0}\u00a0карта.', few: 'В архив {1} сохранены {0}\u00a0карты.', many: 'В архив {1} сохранено {0}\u00a0карт.', other: 'В архив {1} сохранено карт: {0}.' },
    zipAgain: 'Скачать архив ещё раз: {0}',
    zipFailed: 'Архив собрать не удалось. Скачайте карты по одной\u00a0— ссылками в их карточках.',
    zipNotKept: 'Браузеру не хватает памяти для такого большого архива. Скачайте карты по одной\u00a0— ссылками в их карточках.',
    download: 'Скачать {0}',
    downloadUnchanged: 'Скачать копию {0} (без изменений)',
    Converted: 'Преобразовано',
    CopiedUnchanged: 'Не преобразовано: секция юнитов не найдена, поэтому ни один монстр не изменён. Копия совпадает с исходной картой.',
    NotAMap: 'Это не карта.',
    NotSupported: 'Этот формат карты не поддерживается.',
    SourceUnreadable: 'Карту не удаётся прочитать: файл обрезан или повреждён.',
    DestinationNotWritten: 'Не удаётся записать новую карту.',
    changed: 'Карту не удалось прочитать: её изменили или удалили после того, как выбрали. Выберите её снова.',
    unreadable: 'Браузер не смог прочитать этот файл. Выберите его снова.',
    tooLarge: 'Браузер даёт странице слишком мало памяти, чтобы преобразовать эту карту. Воспользуйтесь программой kovastep.',
    notKept: 'Браузеру не хватает памяти для такой большой карты. Воспользуйтесь программой kovastep.',
    notKeptFolder: 'Браузеру не хватает памяти для такой большой карты. Нажмите «Сохранять в папку…» и преобразуйте её снова или воспользуйтесь программой kovastep.',
    failedInPage: 'Странице не удалось преобразовать эту карту. Воспользуйтесь программой kovastep.',
    raised: { one: 'Повышен {0}\u00a0монстр.', few: 'Повышены {0}\u00a0монстра.', many: 'Повышено {0}\u00a0монстров.', other: 'Повышено монстров: {0}.' },
    lowered: { one: 'Понижен {0}\u00a0монстр.', few: 'Понижены {0}\u00a0монстра.', many: 'Понижено {0}\u00a0монстров.', other: 'Понижено монстров: {0}.' },
    atTop: { one: '{0}\u00a0монстр уже был на 4\u2011м\u00a0уровне.', few: '{0}\u00a0монстра уже были на 4\u2011м\u00a0уровне.', many: '{0}\u00a0монстров уже были на 4\u2011м\u00a0уровне.', other: 'Уже были на 4\u2011м\u00a0уровне: {0}.' },
    atBottom: { one: '{0}\u00a0монстр уже был на 1\u2011м\u00a0уровне.', few: '{0}\u00a0монстра уже были на 1\u2011м\u00a0уровне.', many: '{0}\u00a0монстров уже были на 1\u2011м\u00a0уровне.', other: 'Уже были на 1\u2011м\u00a0уровне: {0}.' },
    kept: { one: '{0}\u00a0монстр оставлен как был: для его вида неизвестен уровень\u00a0{1}.', few: '{0}\u00a0монстра оставлены как были: для их вида неизвестен уровень\u00a0{1}.', many: '{0}\u00a0монстров оставлены как были: для их вида неизвестен уровень\u00a0{1}.', other: 'Оставлены как были ({0}): для их вида неизвестен уровень\u00a0{1}.' },
    keptHint: 'Чтобы изменить оставленного монстра, поменяйте его уровень в редакторе карт: редактор сам подберёт нужного монстра этого уровня.',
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
    credits: 'Архив для «Сохранить всё» создаёт библиотека client-zip (лицензия MIT; её текст есть в коде этой страницы и в файле LICENSE-\u2060client-zip.txt в web-архиве kovastep).'
  }
};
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
