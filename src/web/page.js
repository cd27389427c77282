// The page: chooses maps, hands each to the module and shows what happened to
// it, in the page's words and, word for word, as the console program prints
// it. Every map-format rule stays in the module.
(function () {
  'use strict';

  var WORDS = {
    en: {
      intro: 'Makes a copy of an Allods, Allods 2, RoM or RoM2 map (.alm) in which every monster is one level higher or lower, within levels 1 to 4. Human units and NPCs stay as they are.',
      private: 'Everything happens in this browser: the page sends nothing over the network, and your maps never leave this computer. The maps you choose are only read.',
      choose: 'Maps to convert (.alm)',
      chooseButton: 'Choose maps…',
      noneChosen: 'No maps chosen yet.',
      chosenCount: ['{0} map chosen.', '{0} maps chosen.'],
      drop: 'Or drop maps anywhere on this page.',
      dropAnywhere: 'Drop the maps to convert them',
      raise: 'Raise levels (+)',
      lower: 'Lower levels (−)',
      loading: 'Starting…',
      nothingChosen: 'Choose one or more maps first.',
      working: 'Converting {0} of {1}…',
      finished: 'Maps converted: {0} of {1}. Unchanged: {2}. Failed: {3}.',
      summaryTitle: 'Results',
      countConverted: 'Converted:',
      countUnchanged: 'Copied unchanged:',
      countFailed: 'Failed:',
      saveAll: 'Save all as one zip',
      zipName: 'kovastep-maps.zip',
      zipping: 'Packing the maps into one zip…',
      zipped: 'The zip with {0} maps is ready: {1}.',
      save: 'Save {0}',
      saveUnchanged: 'Save the unchanged copy {0}',
      Done: 'Converted',
      NoChanges: 'Not converted: no units section was found, so no monster was changed. The copy is the same as the map.',
      NotAMap: 'This file is not a map.',
      NotSupported: 'This map format is not supported.',
      CanNotRead: 'This map cannot be read: it is cut short or damaged.',
      CanNotWrite: 'The new map could not be written.',
      unreadable: 'The browser could not read this file.',
      tooLarge: 'The browser gives the page too little memory to convert this map.',
      raised: ['{1} monster raised', '{1} monsters raised'],
      lowered: ['{1} monster lowered', '{1} monsters lowered'],
      atTop: '{0} already at level 4',
      atBottom: '{0} already at level 1',
      noMonsters: 'No monsters were found in the units section.',
      echoCaption: 'Each monster\'s new level, in the map\'s order, as the console program prints it ("+" marks a unit record without its closing mark):',
      echoShowAll: 'Show all {0} levels',
      echoShowLess: 'Show fewer',
      console: 'What the console program prints',
      chart: 'Monsters at each level, before and after: {0}',
      chartLevel: 'level {0}: {1} before, {2} after',
      before: 'before',
      after: 'after',
      legend: 'Grey bars: before; blue bars: after.',
      level: 'Level {0}',
      tooOld: 'This browser is too old for this page. Open it in a current Chrome, Edge or Opera (97 or later), Firefox (102 or later) or Safari (16 or later).',
      credits: 'The "Save all" zip is written by fflate (MIT licence, its text is in this page and in LICENSE-fflate.txt beside it).'
    },
    ru: {
      intro: 'Делает копию карты «Аллодов», «Аллодов 2», RoM или RoM2 (.alm), в которой каждый монстр на уровень сильнее или слабее; уровни остаются в пределах от 1 до 4. Отряды людей и NPC остаются без изменений.',
      private: 'Всё работает прямо в браузере: страница ничего не отправляет в сеть, и ваши карты не покидают компьютер. Выбранные карты только читаются.',
      choose: 'Карты для преобразования (.alm)',
      chooseButton: 'Выбрать карты…',
      noneChosen: 'Карты пока не выбраны.',
      chosenCount: ['Выбрано карт: {0}.', 'Выбрано карт: {0}.'],
      drop: 'Или перетащите карты в любое место страницы.',
      dropAnywhere: 'Отпустите карты, чтобы их преобразовать',
      raise: 'Повысить уровни (+)',
      lower: 'Понизить уровни (−)',
      loading: 'Запуск…',
      nothingChosen: 'Сначала выберите одну или несколько карт.',
      working: 'Обработка: {0} из {1}…',
      finished: 'Преобразовано карт: {0} из {1}. Без изменений: {2}. С ошибкой: {3}.',
      summaryTitle: 'Итоги',
      countConverted: 'Преобразовано:',
      countUnchanged: 'Скопировано без изменений:',
      countFailed: 'С ошибкой:',
      saveAll: 'Сохранить всё одним zip-архивом',
      zipName: 'kovastep-maps.zip',
      zipping: 'Карты упаковываются в один zip-архив…',
      zipped: 'Архив с картами ({0} шт.) готов: {1}.',
      save: 'Сохранить {0}',
      saveUnchanged: 'Сохранить копию без изменений {0}',
      Done: 'Готово',
      NoChanges: 'Не преобразовано: раздел юнитов не найден — карта не изменена, копия совпадает с ней.',
      NotAMap: 'Это не карта.',
      NotSupported: 'Этот формат карты не поддерживается.',
      CanNotRead: 'Карту не удаётся прочитать: файл обрезан или повреждён.',
      CanNotWrite: 'Не удаётся записать новую карту.',
      unreadable: 'Браузер не смог прочитать этот файл.',
      tooLarge: 'Браузер даёт странице слишком мало памяти, чтобы преобразовать эту карту.',
      raised: ['Повышено монстров: {1}', 'Повышено монстров: {1}'],
      lowered: ['Понижено монстров: {1}', 'Понижено монстров: {1}'],
      atTop: 'уже на уровне 4: {0}',
      atBottom: 'уже на уровне 1: {0}',
      noMonsters: 'В разделе юнитов монстров не нашлось.',
      echoCaption: 'Новый уровень каждого монстра в порядке карты — так, как его выводит консольная программа («+» отмечает запись юнита без замыкающей метки):',
      echoShowAll: 'Показать все уровни ({0})',
      echoShowLess: 'Свернуть',
      console: 'Что выводит консольная программа',
      chart: 'Монстры по уровням, до и после: {0}',
      chartLevel: 'уровень {0}: было {1}, стало {2}',
      before: 'было',
      after: 'стало',
      legend: 'Серые полосы — было, синие — стало.',
      level: 'Уровень {0}',
      tooOld: 'Этот браузер слишком старый для страницы. Откройте её в свежей версии Chrome, Edge или Opera (97 и новее), Firefox (102 и новее) или Safari (16 и новее).',
      credits: 'Архив «Сохранить всё» пишет библиотека fflate (лицензия MIT; её текст — в этой странице и в файле LICENSE-fflate.txt рядом с ней).'
    }
  };
  var LEVELS = [1, 2, 3, 4];
  // Echoes longer than this are folded behind a toggle.
  var FOLDED_ECHO = 240;
  var LANGUAGE_KEY = 'kovastep-language';

  var language = storedLanguage() || (/^ru\b/i.test(navigator.language || '') ? 'ru' : 'en');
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

  // The console program's samples are named so: shallow.alm gives
  // shallow1.alm. A name without an extension gets one, and a name that is
  // only an extension gets a stem.
  function convertedName(name) {
    var dot = name.lastIndexOf('.');
    if (dot === 0) return 'map1' + name;
    if (dot < 0 || dot === name.length - 1) return name.replace(/\.$/, '') + '1.alm';
    return name.slice(0, dot) + '1' + name.slice(dot);
  }

  // The second and later files of one name are told apart by a number.
  function numbered(name, number) {
    if (number === 1) return name;
    var dot = name.lastIndexOf('.');
    var at = dot > 0 ? dot : name.length;
    return name.slice(0, at) + ' (' + number + ')' + name.slice(at);
  }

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

  function countLevels(levels) {
    var counts = [0, 0, 0, 0];
    levels.forEach(function (level) { if (level >= 1 && level <= 4) counts[level - 1]++; });
    return counts;
  }

  function chartArgs(counts) {
    return [LEVELS.map(function (level, i) {
      return word('chartLevel', [level, counts.before[i], counts.after[i]]);
    }).join('; ')];
  }

  // One row a level, a bar for before and one for after, each with its count
  // at its end: counts of any size never run into each other.
  function chart(before, after) {
    var counts = { before: countLevels(before), after: countLevels(after) };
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
  // section was found, or a failure.
  function kindOf(outcome) {
    if (!outcome.messages || outcome.status !== 0) return 'failed';
    return outcome.messages.some(function (m) { return m.id === 'Done'; }) ? 'converted' : 'unchanged';
  }

  function verdictId(outcome) {
    if (outcome.unreadable) return 'unreadable';
    if (outcome.tooLarge) return 'tooLarge';
    return outcome.messages[outcome.messages.length - 1].id;
  }

  // How many monsters moved and how many were at the end of the range already.
  function change(outcome, mode) {
    var before = outcome.levelsBefore, after = outcome.levelsAfter;
    if (before.length === 0) return say(element('p', 'change'), 'noMonsters');
    var moved = 0;
    for (var i = 0; i < before.length; i++) if (before[i] !== after[i]) moved++;
    var line = element('p', 'change');
    line.appendChild(say(element('span'), mode === 'raise' ? 'raised' : 'lowered', [moved, number(moved)]));
    line.appendChild(document.createTextNode(', '));
    line.appendChild(say(element('span'), mode === 'raise' ? 'atTop' : 'atBottom', [number(before.length - moved)]));
    return line;
  }

  function echoBlock(text, levels) {
    var block = element('div', 'echo-block');
    var caption = say(element('p', 'echo-caption'), 'echoCaption');
    caption.id = 'echo-caption-' + Math.random().toString(36).slice(2);
    block.appendChild(caption);
    var echo = element('pre', 'echo');
    echo.setAttribute('aria-describedby', caption.id);
    block.appendChild(echo);
    if (text.length <= FOLDED_ECHO) {
      echo.textContent = text;
      return block;
    }
    var cut = text.slice(0, FOLDED_ECHO).replace(/\S*$/, '') + '…';
    var toggle = element('button', 'echo-toggle');
    toggle.type = 'button';
    toggle.setAttribute('aria-expanded', 'false');
    echo.textContent = cut;
    say(toggle, 'echoShowAll', [levels]);
    toggle.addEventListener('click', function () {
      var open = toggle.getAttribute('aria-expanded') !== 'true';
      toggle.setAttribute('aria-expanded', String(open));
      echo.textContent = open ? text : cut;
      if (open) say(toggle, 'echoShowLess'); else say(toggle, 'echoShowAll', [levels]);
    });
    block.appendChild(toggle);
    return block;
  }

  function showOutcome(item, outcome, mode) {
    var kind = kindOf(outcome);
    var result = element('article', 'result ' + kind);
    result.dataset.source = item.file.name;
    result.dataset.kind = kind;
    result.appendChild(element('h3', '', item.title));
    result.appendChild(say(element('p', 'verdict'), verdictId(outcome)));
    if (!outcome.messages) return result;
    result.dataset.status = String(outcome.status);
    result.dataset.messages = outcome.messages.map(function (m) { return m.id; }).join(' ');
    if (kind === 'converted') {
      result.appendChild(change(outcome, mode));
      if (outcome.levelsBefore.length > 0) {
        result.appendChild(chart(Array.from(outcome.levelsBefore), Array.from(outcome.levelsAfter)));
        result.appendChild(say(element('p', 'legend'), 'legend'));
      }
      if (outcome.echo) result.appendChild(echoBlock(outcome.echo, outcome.levelsAfter.length));
    }
    if (kind !== 'failed' && outcome.destination) {
      var url = URL.createObjectURL(outcome.destination);
      links.push(url);
      offered.push({ name: item.saveName, blob: outcome.destination });
      var save = say(element('a', 'save'), kind === 'unchanged' ? 'saveUnchanged' : 'save', [item.saveName]);
      save.href = url;
      save.download = item.saveName;
      result.appendChild(save);
    }
    var details = element('details');
    details.appendChild(say(element('summary'), 'console'));
    details.appendChild(element('pre', 'transcript', outcome.transcript));
    result.appendChild(details);
    return result;
  }

  function convertOne(file, mode) {
    return converter.convertFile(file, mode).catch(function () { return { unreadable: true }; });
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

  function setBusy(value) {
    busy = value;
    byId('raise').disabled = byId('lower').disabled = value || !converter;
    byId('save-all').disabled = value;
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

  function run(mode) {
    if (busy) return;
    var notice = byId('notice');
    if (chosen.length === 0) {
      say(notice, 'nothingChosen');
      return;
    }
    clearResults();
    setBusy(true);
    var items = itemsOf(chosen);
    var counts = { converted: 0, unchanged: 0, failed: 0 };
    var results = byId('results');
    // One map at a time: a map goes through the module block by block.
    // The status line says how far the run is, but not for every map of a
    // quick run: each change of it is read out.
    var said = 0;
    items.reduce(function (previous, item, i) {
      return previous.then(function () {
        if (i === 0 || performance.now() - said > 1000) {
          say(notice, 'working', [i + 1, items.length]);
          said = performance.now();
        }
        return convertOne(item.file, mode);
      }).then(function (outcome) {
        counts[kindOf(outcome)]++;
        results.appendChild(showOutcome(item, outcome, mode));
      });
    }, Promise.resolve()).then(function () {
      byId('count-converted').textContent = String(counts.converted);
      byId('count-unchanged').textContent = String(counts.unchanged);
      byId('count-failed').textContent = String(counts.failed);
      byId('save-all').hidden = offered.length < 2;
      var summary = byId('summary');
      summary.hidden = false;
      say(notice, 'finished', [counts.converted, items.length, counts.unchanged, counts.failed]);
      // How far the module's memory grew: a block and the run's record.
      document.body.dataset.moduleMemory = String(converter.memoryBytes());
      setBusy(false);
      // On the next frame, with the layout the results need anyway.
      requestAnimationFrame(function () { summary.focus(); });
    });
  }

  // Every offered map in one zip, stored as it is, built slice by slice from
  // the maps' own Blobs.
  function saveAll() {
    if (busy || offered.length === 0) return;
    setBusy(true);
    say(byId('notice'), 'zipping');
    var parts = [];
    var zip = new fflate.Zip(function (error, chunk) {
      if (!error) parts.push(chunk);
    });
    offered.reduce(function (previous, map) {
      return previous.then(function () {
        var entry = new fflate.ZipPassThrough(map.name);
        zip.add(entry);
        var reader = map.blob.stream().getReader();
        return (function pump() {
          return reader.read().then(function (step) {
            if (step.done) {
              entry.push(new Uint8Array(0), true);
              return undefined;
            }
            entry.push(step.value);
            return pump();
          });
        })();
      });
    }, Promise.resolve()).then(function () {
      zip.end();
      var url = URL.createObjectURL(new Blob(parts, { type: 'application/zip' }));
      links.push(url);
      var link = say(element('a', 'save'), 'zipName');
      link.id = 'zip-link';
      link.href = url;
      link.download = word('zipName');
      var old = byId('zip-link');
      if (old) old.remove();
      byId('summary').appendChild(link);
      say(byId('notice'), 'zipped', [offered.length, word('zipName')]);
      setBusy(false);
      link.click();
    });
  }

  function choose(files) {
    chosen = Array.from(files);
    clearResults();
    var list = byId('chosen');
    list.textContent = '';
    itemsOf(chosen).forEach(function (item) { list.appendChild(element('li', '', item.title)); });
    if (chosen.length === 0) say(byId('chosen-count'), 'noneChosen');
    else say(byId('chosen-count'), 'chosenCount', [chosen.length]);
    byId('notice').textContent = '';
    delete byId('notice').dataset.word;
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
      if (!busy) choose(event.dataTransfer.files);
    });
  }

  function tooOld() {
    var notice = byId('too-old');
    say(notice, 'tooOld');
    notice.hidden = false;
    document.querySelector('main').hidden = true;
  }

  function start() {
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

    say(byId('notice'), 'loading');
    // A browser without WebAssembly, or too old for the page's security
    // policy ('wasm-unsafe-eval': Chromium 97, Firefox 102, Safari 16), cannot
    // start the module.
    if (typeof WebAssembly !== 'object') {
      tooOld();
      return;
    }
    createKovastep().then(function (module) {
      converter = module;
      byId('notice').textContent = '';
      delete byId('notice').dataset.word;
      setBusy(false);
      document.body.dataset.ready = 'true';
    }, tooOld);
  }

  start();
})();
