// The page: chooses maps, hands each to the module and shows what happened to
// it, in the page's words and, word for word, as the console program prints
// it. Every map-format rule stays in the module.
(function () {
  'use strict';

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
      zipTooLarge: 'Save all cannot make a zip of more than 4\u00a0GB. Save the maps one by one with their own links.',
      zipFailed: 'The zip could not be made ({0}). Save the maps one by one with their own links.',
      zipNotKept: 'The browser cannot hold a zip this large. Save the maps one by one with their own links.',
      save: 'Save {0}',
      saveUnchanged: 'Save the unchanged copy {0}',
      Done: 'Converted',
      NoChanges: 'Not converted: no units section was found, so no monster was changed. The copy is the same as the map.',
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
      echoCaption: 'The new level of each monster, in the order of the map:',
      echoPlus: '"+" marks a unit record whose closing mark is missing.',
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
      credits: 'The "Save all" zip is written by fflate (MIT licence, its text is in this page and in LICENSE-\u2060fflate.txt beside it).'
    },
    ru: {
      intro: 'Делает копию карты «Аллодов», «Аллодов 2», RoM или RoM2 (.alm), в которой каждый монстр на уровень сильнее или слабее; уровни остаются в пределах от 1 до 4. Отряды людей и NPC остаются без изменений.',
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
      working: 'Обработка: {0} из {1}…',
      finished: ['Обработано\u00a0карт: {0}. Итоги\u00a0— ниже.', 'Обработано\u00a0карт: {0}. Итоги\u00a0— ниже.'],
      pageFailed: 'Страница остановилась: {0}. Выберите карты ещё раз, чтобы повторить.',
      summaryTitle: 'Итоги',
      countConverted: 'Преобразовано:',
      countUnchanged: 'Скопировано без изменений:',
      countFailed: 'С ошибкой:',
      saveAll: 'Сохранить всё одним zip\u2011архивом',
      zipName: 'kovastep-maps.zip',
      zipping: 'Карты упаковываются в один zip\u2011архив…',
      zipped: 'Архив с картами ({0}\u00a0шт.) готов: {1}.',
      zipAgain: 'Сохранить архив ещё раз: {0}',
      zipTooLarge: '«Сохранить всё» не собирает архивы больше 4\u00a0ГБ. Сохраните карты по одной, по их собственным ссылкам.',
      zipFailed: 'Архив собрать не удалось ({0}). Сохраните карты по одной, по их собственным ссылкам.',
      zipNotKept: 'Браузер не может удержать такой большой архив. Сохраните карты по одной, по их собственным ссылкам.',
      save: 'Сохранить {0}',
      saveUnchanged: 'Сохранить копию без изменений {0}',
      Done: 'Преобразовано',
      NoChanges: 'Не преобразовано: секция юнитов не найдена, поэтому ни один монстр не изменён. Копия совпадает с картой.',
      NotAMap: 'Это не карта.',
      NotSupported: 'Этот формат карты не поддерживается.',
      CanNotRead: 'Карту не удаётся прочитать: файл обрезан или повреждён.',
      CanNotWrite: 'Не удаётся записать новую карту.',
      unreadable: 'Браузер не смог прочитать этот файл. Возможно, его переместили или изменили, пока он читался.',
      tooLarge: 'Браузер даёт странице слишком мало памяти, чтобы преобразовать эту карту. Воспользуйтесь программой kovastep.',
      notKept: 'Браузер не может удержать такую большую карту. Воспользуйтесь программой kovastep.',
      failedInPage: 'Странице не удалось преобразовать эту карту ({0}).',
      raised: ['Повышено\u00a0монстров: {1}.', 'Повышено\u00a0монстров: {1}.'],
      lowered: ['Понижено\u00a0монстров: {1}.', 'Понижено\u00a0монстров: {1}.'],
      atTop: ['Уже были на 4\u2011м\u00a0уровне: {1}.', 'Уже были на 4\u2011м\u00a0уровне: {1}.'],
      atBottom: ['Уже были на 1\u2011м\u00a0уровне: {1}.', 'Уже были на 1\u2011м\u00a0уровне: {1}.'],
      noMonsters: 'В секции юнитов монстров не нашлось.',
      echoCaption: 'Новый уровень каждого монстра, по порядку в карте:',
      echoPlus: '«+» отмечает запись юнита без замыкающей метки.',
      echoShowAll: 'Показать все уровни ({0})',
      echoShowLess: 'Свернуть',
      console: 'Что выводит консольная программа после баннера',
      chart: 'Монстры по уровням, до и после: {0}',
      chartLevel: 'уровень {0}: было {1}, стало {2}',
      before: 'было',
      after: 'стало',
      legend: 'Серые полосы — было, синие — стало.',
      level: 'Уровень {0}',
      tooOld: 'Этот браузер слишком старый для страницы. Откройте её в свежей версии Chrome или Edge (97 и новее), Opera (83 и новее), Firefox (102 и новее) или Safari (16 и новее).',
      credits: 'Архив «Сохранить всё» пишет библиотека fflate (лицензия MIT; её текст — в этой странице и в файле LICENSE-\u2060fflate.txt рядом с ней).'
    }
  };
  var LEVELS = [1, 2, 3, 4];
  // Echoes longer than this are folded behind a toggle.
  var FOLDED_ECHO = 240;
  // A console output larger than this is read only when its details open.
  var SHOWN_TRANSCRIPT = 1 << 20;
  var LANGUAGE_KEY = 'kovastep-language';

  var language = storedLanguage() || browserLanguage();
  var converter = null;
  var chosen = [];
  var offered = [];
  var links = [];
  var busy = false;

  function byId(id) { return document.getElementById(id); }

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

  // A word with its numbers put in; a pair of words is singular and plural.
  function word(key, args) {
    var text = WORDS[language][key];
    args = args || [];
    if (Array.isArray(text)) text = text[Number(args[0]) === 1 ? 0 : 1];
    return text.replace(/\{(\d)\}/g, function (_, n) { return String(args[Number(n)]); });
  }

  // Marks the element as showing one of the page's own texts, so that a
  // change of language can say it again.
  function say(element, key, args) {
    element.dataset.word = key;
    if (args) element.dataset.args = JSON.stringify(args); else delete element.dataset.args;
    element.textContent = word(key, args);
    return element;
  }

  function sayLabel(element, key, args) {
    element.dataset.label = key;
    if (args) element.dataset.labelArgs = JSON.stringify(args); else delete element.dataset.labelArgs;
    element.setAttribute('aria-label', word(key, args));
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

  // New maps and twins are named by the module, by the drop mode's rule.
  function convertedName(name) { return converter.convertedName(name); }
  function numbered(name, number) { return number === 1 ? name : converter.twinName(name, number); }

  // Counts in thousands read with the language's digit groups. One formatter
  // a language: making one is dearer than using it.
  var formats = {};
  function number(count) {
    if (!formats[language]) formats[language] = new Intl.NumberFormat(language === 'ru' ? 'ru-RU' : 'en-US');
    return formats[language].format(count);
  }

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

  function chartArgs(counts) {
    return [LEVELS.map(function (level, i) {
      return word('chartLevel', [level, counts.before[i], counts.after[i]]);
    }).join('; ')];
  }

  // One row a level, a bar for before and one for after, each with its count
  // at its end: counts of any size never run into each other.
  function chart(before, after) {
    var counts = { before: before, after: after };
    var most = Math.max(1, Math.max.apply(null, counts.before.concat(counts.after)));
    var width = 320, left = 62, countRoom = 58, barHeight = 11, rowHeight = 30, top = 4;
    var longest = width - left - countRoom;
    var drawing = svg('svg', {
      'class': 'chart', viewBox: '0 0 ' + width + ' ' + (top + rowHeight * LEVELS.length), role: 'img',
    });
    drawing.dataset.counts = JSON.stringify(counts);
    sayLabel(drawing, 'chart', chartArgs(counts));
    LEVELS.forEach(function (level, i) {
      var y = top + i * rowHeight;
      var name = svg('text', { x: 0, y: y + barHeight + 3, 'class': 'level-name' });
      name.dataset.word = 'level';
      name.dataset.args = JSON.stringify([level]);
      name.textContent = word('level', [level]);
      drawing.appendChild(name);
      ['before', 'after'].forEach(function (side, k) {
        var count = counts[side][i];
        var length = Math.max(count > 0 ? 1 : 0, Math.round(longest * count / most));
        var barY = y + k * (barHeight + 1);
        drawing.appendChild(svg('rect', { 'class': side, x: left, y: barY, width: length, height: barHeight }));
        var label = svg('text', { x: left + length + 4, y: barY + barHeight - 2 });
        label.textContent = number(count);
        drawing.appendChild(label);
      });
    });
    return drawing;
  }

  // What a run ended as: a converted map, a copy of a map in which no units
  // section was found, or a failure; and the page's word for it.
  function judge(outcome) {
    if (outcome.unreadable || outcome.readFailed) return { kind: 'failed', verdict: 'unreadable' };
    if (outcome.tooLarge) return { kind: 'failed', verdict: 'tooLarge' };
    if (outcome.pageFailed) return { kind: 'failed', verdict: 'failedInPage', args: [outcome.pageFailed] };
    if (outcome.notKept) return { kind: 'failed', verdict: 'notKept' };
    var last = outcome.messages[outcome.messages.length - 1].id;
    if (outcome.status !== 0) return { kind: 'failed', verdict: last };
    return { kind: last === 'Done' ? 'converted' : 'unchanged', verdict: last };
  }

  // How many monsters moved; and how many were at the end of the range
  // already, where there were any.
  function change(outcome, mode) {
    if (outcome.monsters === 0) return say(element('p', 'change'), 'noMonsters');
    var moved = outcome.moved, stayed = outcome.monsters - moved;
    var line = element('p', 'change');
    line.appendChild(say(element('span'), mode === 'raise' ? 'raised' : 'lowered', [moved, number(moved)]));
    if (stayed > 0) {
      line.appendChild(document.createTextNode(' '));
      line.appendChild(say(element('span'), mode === 'raise' ? 'atTop' : 'atBottom', [stayed, number(stayed)]));
    }
    return line;
  }

  // The start of the echo is at hand; the whole is read from its Blob when
  // asked for.
  function echoBlock(outcome) {
    var block = element('div', 'echo-block');
    var caption = say(element('p', 'echo-caption'), 'echoCaption');
    caption.id = 'echo-caption-' + Math.random().toString(36).slice(2);
    block.appendChild(caption);
    if (outcome.closingMarkMissing) block.appendChild(say(element('p', 'echo-note'), 'echoPlus'));
    var echo = element('pre', 'echo');
    echo.setAttribute('aria-describedby', caption.id);
    block.appendChild(echo);
    var head = outcome.echoHead;
    if (outcome.echoSize <= FOLDED_ECHO) {
      echo.textContent = head;
      return block;
    }
    var cut = head.slice(0, FOLDED_ECHO).replace(/\S*$/, '') + '…';
    var whole = outcome.echoSize <= head.length ? head : null;
    var toggle = element('button', 'echo-toggle');
    toggle.type = 'button';
    toggle.setAttribute('aria-expanded', 'false');
    echo.textContent = cut;
    say(toggle, 'echoShowAll', [number(outcome.monsters)]);
    toggle.addEventListener('click', async function () {
      var open = toggle.getAttribute('aria-expanded') !== 'true';
      try {
        if (open && whole === null) whole = await outcome.echo.text();
      } catch (error) {
        return;
      }
      toggle.setAttribute('aria-expanded', String(open));
      echo.textContent = open ? whole : cut;
      if (open) say(toggle, 'echoShowLess'); else say(toggle, 'echoShowAll', [number(outcome.monsters)]);
    });
    block.appendChild(toggle);
    return block;
  }

  // The console's output, shown at once when it is small and read from its
  // Blob when opened otherwise.
  async function consoleBlock(outcome) {
    var details = element('details');
    details.appendChild(say(element('summary'), 'console'));
    var shown = element('pre', 'transcript');
    details.appendChild(shown);
    if (!outcome.transcript) return details;
    if (outcome.transcript.size <= SHOWN_TRANSCRIPT) {
      shown.textContent = await outcome.transcript.text();
    } else {
      details.addEventListener('toggle', async function () {
        if (details.open && !shown.textContent) shown.textContent = await outcome.transcript.text();
      });
    }
    return details;
  }

  async function showOutcome(item, outcome, mode) {
    // Nothing is offered that the browser could not give back when saved.
    if (outcome.destination && !(await converter.readable(outcome.destination))) outcome.notKept = true;
    var judged = judge(outcome);
    var result = element('article', 'result ' + judged.kind);
    result.dataset.source = item.file.name;
    result.dataset.kind = judged.kind;
    result.appendChild(element('h3', '', item.title));
    result.appendChild(say(element('p', 'verdict'), judged.verdict, judged.args));
    if (!outcome.messages) return { element: result, kind: judged.kind };
    result.dataset.status = String(outcome.status);
    result.dataset.messages = outcome.messages.map(function (m) { return m.id; }).join(' ');
    if (judged.kind === 'converted') {
      result.appendChild(change(outcome, mode));
      if (outcome.monsters > 0) {
        result.appendChild(chart(outcome.levelsBefore, outcome.levelsAfter));
        result.appendChild(say(element('p', 'legend'), 'legend'));
      }
      if (outcome.echoSize > 0) result.appendChild(echoBlock(outcome));
    }
    if (judged.kind !== 'failed' && outcome.destination) {
      var url = URL.createObjectURL(outcome.destination);
      links.push(url);
      offered.push({ name: item.saveName, blob: outcome.destination });
      var save = say(element('a', 'save'), judged.kind === 'unchanged' ? 'saveUnchanged' : 'save', [item.saveName]);
      save.href = url;
      save.download = item.saveName;
      result.appendChild(save);
    }
    result.appendChild(await consoleBlock(outcome));
    return { element: result, kind: judged.kind };
  }

  // What an error was, in a few words for the page's message.
  function describe(error) {
    if (!error) return 'unknown error';
    return String(error.name || 'Error') + (error.message ? ': ' + error.message : '');
  }

  async function convertOne(file, mode) {
    try {
      return await converter.convertFile(file, mode);
    } catch (error) {
      // The module stops for good once it has aborted: a new one takes over.
      if (error instanceof WebAssembly.RuntimeError) {
        converter = await createKovastep();
        return { tooLarge: true };
      }
      if (error && (error.name === 'NotReadableError' || error.name === 'NotFoundError')) return { unreadable: true };
      return { pageFailed: describe(error) };
    }
  }

  function clearResults() {
    links.forEach(function (url) { URL.revokeObjectURL(url); });
    links = [];
    offered = [];
    byId('results').textContent = '';
    byId('summary').hidden = true;
    byId('save-all').hidden = true;
    var zip = byId('zip-link');
    if (zip) zip.remove();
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

  // Each file with the title of its card and its download name: a name met
  // before gets a number on both.
  function itemsOf(files) {
    var seen = {};
    return files.map(function (file) {
      seen[file.name] = (seen[file.name] || 0) + 1;
      var number = seen[file.name];
      return { file: file, title: numbered(file.name, number), saveName: numbered(convertedName(file.name), number) };
    });
  }

  async function run(mode) {
    if (busy || !converter) return;
    var notice = byId('notice');
    if (chosen.length === 0) {
      say(notice, 'nothingChosen');
      return;
    }
    clearResults();
    setBusy(true);
    var summary = byId('summary');
    try {
      var items = itemsOf(chosen);
      var counts = { converted: 0, unchanged: 0, failed: 0 };
      var results = byId('results');
      // One map at a time: a map goes through the module block by block.
      // The status line says how far the run is, but not for every map of
      // a quick run: each change of it is read out.
      var said = 0;
      for (var i = 0; i < items.length; i++) {
        if (i === 0 || performance.now() - said > 1000) {
          say(notice, 'working', [i + 1, items.length]);
          said = performance.now();
        }
        var shown = await showOutcome(items[i], await convertOne(items[i].file, mode), mode);
        counts[shown.kind]++;
        results.appendChild(shown.element);
      }
      byId('count-converted').textContent = number(counts.converted);
      byId('count-unchanged').textContent = number(counts.unchanged);
      byId('count-failed').textContent = number(counts.failed);
      byId('save-all').hidden = offered.length < 2;
      summary.hidden = false;
      say(notice, 'finished', [items.length]);
      // How far the module's memory grew: a block and the run's counts.
      document.body.dataset.moduleMemory = String(converter.memoryBytes());
    } catch (error) {
      say(notice, 'pageFailed', [describe(error)]);
    } finally {
      setBusy(false);
      finished();
    }
    // On the next frame, with the layout the results need anyway.
    if (!summary.hidden) requestAnimationFrame(function () { summary.focus(); });
  }

  // What a zip of the maps, stored, takes: a local header, the data and a
  // data descriptor each, a central directory entry each and its end.
  var ZIP_LIMIT = 0xFFFFFFFF;
  function zipSize(maps) {
    return maps.reduce(function (total, map) {
      var name = new TextEncoder().encode(map.name).length;
      return total + 30 + name + map.blob.size + 16 + 46 + name;
    }, 22);
  }

  // Every offered map in one zip, stored: fflate writes the headers and
  // takes each entry's CRC-32 as the map's bytes go past, a slice at a time
  // as the maps were read; the zip's parts are those headers and the maps'
  // own Blobs, so nothing is copied.
  var ZIP_SLICE = 1 << 20;
  async function zipOf(maps) {
    var parts = [];
    var failure = null;
    var current = null;
    var map = null;
    var placed = false;
    var zip = new fflate.Zip(function (error, chunk) {
      if (error) {
        failure = error;
      } else if (chunk === current) {
        if (!placed) parts.push(map.blob);
        placed = true;
      } else {
        parts.push(chunk);
      }
    });
    for (var i = 0; i < maps.length; i++) {
      map = maps[i];
      placed = false;
      var entry = new fflate.ZipPassThrough(map.name);
      zip.add(entry);
      for (var at = 0; at < map.blob.size; at += ZIP_SLICE) {
        current = new Uint8Array(await map.blob.slice(at, at + ZIP_SLICE).arrayBuffer());
        entry.push(current);
        if (failure) throw failure;
      }
      current = new Uint8Array(0);
      entry.push(current, true);
      if (failure) throw failure;
    }
    zip.end();
    if (failure) throw failure;
    return new Blob(parts, { type: 'application/zip' });
  }

  async function saveAll() {
    if (busy || offered.length === 0) return;
    setBusy(true);
    var notice = byId('notice');
    var link = null;
    try {
      var old = byId('zip-link');
      if (old) old.remove();
      if (zipSize(offered) > ZIP_LIMIT) {
        say(notice, 'zipTooLarge');
        return;
      }
      say(notice, 'zipping');
      var blob;
      try {
        blob = await zipOf(offered);
      } catch (error) {
        say(notice, 'zipFailed', [describe(error)]);
        return;
      }
      if (!(await converter.readable(blob))) {
        say(notice, 'zipNotKept');
        return;
      }
      var url = URL.createObjectURL(blob);
      links.push(url);
      link = say(element('a', 'save'), 'zipAgain', [word('zipName')]);
      link.id = 'zip-link';
      link.href = url;
      link.download = word('zipName');
      byId('summary').appendChild(link);
      say(notice, 'zipped', [offered.length, word('zipName')]);
    } catch (error) {
      say(notice, 'pageFailed', [describe(error)]);
    } finally {
      setBusy(false);
      finished();
    }
    if (link) link.click();
  }

  function choose(files) {
    if (busy || !converter) return;
    chosen = Array.from(files);
    clearResults();
    var list = byId('chosen');
    list.textContent = '';
    itemsOf(chosen).forEach(function (item) { list.appendChild(element('li', '', item.title)); });
    if (chosen.length === 0) say(byId('chosen-count'), 'noneChosen');
    else say(byId('chosen-count'), 'chosenCount', [chosen.length]);
    byId('notice').textContent = '';
    delete byId('notice').dataset.word;
    setBusy(false);
  }

  function carriesFiles(event) {
    return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types || [], 'Files') >= 0;
  }

  // Files may be dropped anywhere on the window; an overlay shows that they
  // will be taken.
  function acceptDrops() {
    var overlay = byId('overlay');
    var depth = 0;
    window.addEventListener('dragenter', function (event) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      depth++;
      overlay.hidden = false;
    });
    window.addEventListener('dragover', function (event) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = busy ? 'none' : 'copy';
    });
    window.addEventListener('dragleave', function () {
      depth = Math.max(0, depth - 1);
      if (depth === 0) overlay.hidden = true;
    });
    window.addEventListener('drop', function (event) {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      depth = 0;
      overlay.hidden = true;
      choose(event.dataTransfer.files);
    });
  }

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
})();
