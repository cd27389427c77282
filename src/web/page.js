// The page: chooses maps, hands each to the module and shows what the console
// program would have said about it. Every map-format rule stays in the module.
(function () {
  'use strict';

  var WORDS = {
    en: {
      intro: 'Makes a copy of an Allods, Allods 2, RoM or RoM2 map (.alm) in which every monster is one level higher or lower, within levels 1 to 4. Human units and NPCs stay as they are.',
      private: 'Everything happens in this browser: the page makes no connections, and your maps never leave this computer. The maps you choose are not changed.',
      choose: 'Maps to convert (.alm)',
      drop: 'Choose one or more maps, or drop them here.',
      raise: 'Raise levels (+)',
      lower: 'Lower levels (−)',
      loading: 'Starting…',
      nothingChosen: 'Choose one or more maps first.',
      working: 'Converting…',
      finished: 'Converted maps: {0} of {1}.',
      save: 'Save {0}',
      echo: 'Level echo',
      noMonsters: 'No monster levels were changed or echoed.',
      console: 'What the console program prints',
      chart: 'Monsters at each level, before and after: {0}',
      chartLevel: 'level {0}: {1} before, {2} after',
      before: 'before',
      after: 'after',
      level: 'Level',
      unreadable: 'The browser could not read this file.',
      tooLarge: 'This file is too large for the memory this browser gives the page.',
      noModule: 'This browser can not run the converter (it needs WebAssembly).'
    },
    ru: {
      intro: 'Делает копию карты Аллодов, Аллодов 2, RoM или RoM2 (.alm), в которой каждый монстр на уровень выше или ниже, в пределах уровней 1–4. Люди и NPC не меняются.',
      private: 'Всё происходит в этом браузере: страница ни с чем не соединяется, карты не покидают компьютер. Выбранные карты не меняются.',
      choose: 'Карты для перевода (.alm)',
      drop: 'Выберите одну или несколько карт или перетащите их сюда.',
      raise: 'Поднять уровни (+)',
      lower: 'Понизить уровни (−)',
      loading: 'Запуск…',
      nothingChosen: 'Сначала выберите одну или несколько карт.',
      working: 'Перевод…',
      finished: 'Переведено карт: {0} из {1}.',
      save: 'Сохранить {0}',
      echo: 'Уровни монстров',
      noMonsters: 'Ни один уровень монстра не выведен и не изменён.',
      console: 'Что печатает консольная программа',
      chart: 'Монстры по уровням, до и после: {0}',
      chartLevel: 'уровень {0}: {1} до, {2} после',
      before: 'до',
      after: 'после',
      level: 'Уровень',
      unreadable: 'Браузер не смог прочитать этот файл.',
      tooLarge: 'Этот файл слишком велик для памяти, которую браузер даёт странице.',
      noModule: 'Этот браузер не может запустить перевод (нужен WebAssembly).'
    }
  };
  var LEVELS = [1, 2, 3, 4];

  var language = /^ru\b/i.test(navigator.language || '') ? 'ru' : 'en';
  var converter = null;
  var chosen = [];
  var links = [];

  function byId(id) { return document.getElementById(id); }

  function word(key, args) {
    return WORDS[language][key].replace(/\{(\d)\}/g, function (_, n) { return String(args[Number(n)]); });
  }

  // Marks the element as showing one of the page's own texts, so that a
  // change of language can say it again.
  function say(element, key, args) {
    element.dataset.word = key;
    if (args) element.dataset.args = JSON.stringify(args); else delete element.dataset.args;
    element.textContent = word(key, args || []);
    return element;
  }

  function sayLabel(element, key, args) {
    element.dataset.label = key;
    element.setAttribute('aria-label', word(key, args));
  }

  function relabel() {
    document.documentElement.lang = language;
    document.querySelectorAll('[data-word]').forEach(function (element) {
      say(element, element.dataset.word, element.dataset.args ? JSON.parse(element.dataset.args) : null);
    });
    document.querySelectorAll('[data-label]').forEach(function (element) {
      sayLabel(element, element.dataset.label, element.dataset.counts ? chartArgs(JSON.parse(element.dataset.counts)) : []);
    });
    document.querySelectorAll('[data-language]').forEach(function (button) {
      button.setAttribute('aria-pressed', String(button.dataset.language === language));
    });
  }

  // The console program names its samples so: shallow.alm gives shallow1.alm.
  function convertedName(name) {
    return name.replace(/(\.[^.]*)?$/, function (extension) { return '1' + extension; });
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

  // The chart's label lists the counts; the page's words around them follow the language.
  function chartArgs(counts) {
    return [LEVELS.map(function (level, i) {
      return word('chartLevel', [level, counts.before[i], counts.after[i]]);
    }).join('; ')];
  }

  function chart(before, after) {
    var counts = { before: countLevels(before), after: countLevels(after) };
    var most = Math.max(1, Math.max.apply(null, counts.before.concat(counts.after)));
    var width = 240, height = 120, base = 100, top = 14, group = width / LEVELS.length, bar = 20;
    var drawing = svg('svg', { 'class': 'chart', viewBox: '0 0 ' + width + ' ' + height, role: 'img' });
    drawing.dataset.counts = JSON.stringify(counts);
    sayLabel(drawing, 'chart', chartArgs(counts));
    drawing.appendChild(svg('line', { x1: 0, y1: base, x2: width, y2: base, stroke: 'currentColor', 'stroke-width': 0.5 }));
    LEVELS.forEach(function (level, i) {
      ['before', 'after'].forEach(function (side, k) {
        var count = counts[side][i];
        var barHeight = Math.round((base - top) * count / most);
        var x = i * group + group / 2 - bar + k * bar;
        drawing.appendChild(svg('rect', { 'class': side, x: x + 1, y: base - barHeight, width: bar - 2, height: barHeight }));
        var label = svg('text', { x: x + bar / 2, y: base - barHeight - 3, 'text-anchor': 'middle' });
        label.textContent = String(count);
        drawing.appendChild(label);
      });
      var axis = svg('text', { x: i * group + group / 2, y: base + 14, 'text-anchor': 'middle' });
      axis.textContent = String(level);
      drawing.appendChild(axis);
    });
    return drawing;
  }

  function legend() {
    var line = element('p', 'hint');
    line.appendChild(say(element('span'), 'level'));
    line.appendChild(document.createTextNode(' 1–4: '));
    var before = say(element('span'), 'before');
    before.style.color = 'var(--before)';
    line.appendChild(before);
    line.appendChild(document.createTextNode(' / '));
    var after = say(element('span'), 'after');
    after.style.color = 'var(--accent)';
    line.appendChild(after);
    return line;
  }

  // The last message is the verdict, as the console program prints it
  // without its line ends.
  function verdictOf(outcome) {
    return outcome.messages[outcome.messages.length - 1].text.replace(/^\n+|\n+$/g, '');
  }

  function showOutcome(file, outcome) {
    var result = element('article', 'result');
    result.dataset.source = file.name;
    result.appendChild(element('h2', '', file.name));
    if (!outcome.messages) {
      result.classList.add('failed');
      result.appendChild(say(element('p', 'verdict'), outcome.pageWord));
      return result;
    }
    var written = outcome.status === 0 && outcome.destination;
    if (!written) result.classList.add('failed');
    result.dataset.status = String(outcome.status);
    result.dataset.messages = outcome.messages.map(function (m) { return m.id; }).join(' ');
    result.appendChild(element('p', 'verdict', verdictOf(outcome)));
    if (outcome.messages.some(function (m) { return m.id === 'Converting'; })) {
      var echo = element('pre', 'echo', outcome.echo);
      echo.tabIndex = 0;
      sayLabel(echo, 'echo', []);
      result.appendChild(echo);
      if (outcome.levelsBefore.length === 0) {
        result.appendChild(say(element('p', 'hint'), 'noMonsters'));
      } else {
        result.appendChild(chart(Array.from(outcome.levelsBefore), Array.from(outcome.levelsAfter)));
        result.appendChild(legend());
      }
    }
    if (written) {
      var name = convertedName(file.name);
      var url = URL.createObjectURL(new Blob([outcome.destination], { type: 'application/octet-stream' }));
      links.push(url);
      var save = say(element('a', 'save'), 'save', [name]);
      save.href = url;
      save.download = name;
      result.appendChild(save);
    }
    var details = element('details');
    details.appendChild(say(element('summary'), 'console'));
    details.appendChild(element('pre', 'transcript', outcome.transcript));
    result.appendChild(details);
    return result;
  }

  function readFile(file) {
    return file.arrayBuffer().then(function (buffer) { return new Uint8Array(buffer); });
  }

  function convertOne(file, mode) {
    return readFile(file).then(function (bytes) {
      var outcome = converter.convertMap(bytes, mode);
      return outcome || { pageWord: 'tooLarge' };
    }, function () {
      return { pageWord: 'unreadable' };
    });
  }

  function run(mode) {
    var results = byId('results');
    var notice = byId('notice');
    if (chosen.length === 0) {
      say(notice, 'nothingChosen');
      return;
    }
    links.forEach(function (url) { URL.revokeObjectURL(url); });
    links = [];
    results.textContent = '';
    results.setAttribute('aria-busy', 'true');
    say(notice, 'working');
    byId('raise').disabled = byId('lower').disabled = true;
    var files = chosen.slice();
    var converted = 0;
    // One map at a time: a map and its copy are in memory only while it is shown.
    files.reduce(function (previous, file) {
      return previous.then(function () { return convertOne(file, mode); }).then(function (outcome) {
        if (outcome.status === 0 && outcome.destination) converted++;
        results.appendChild(showOutcome(file, outcome));
      });
    }, Promise.resolve()).then(function () {
      say(notice, 'finished', [converted, files.length]);
      byId('raise').disabled = byId('lower').disabled = false;
      results.setAttribute('aria-busy', 'false');
    });
  }

  function choose(files) {
    chosen = Array.from(files);
    var list = byId('chosen');
    list.textContent = '';
    chosen.forEach(function (file) { list.appendChild(element('li', '', file.name)); });
    byId('notice').textContent = '';
    delete byId('notice').dataset.word;
  }

  function start() {
    relabel();
    document.querySelectorAll('[data-language]').forEach(function (button) {
      button.addEventListener('click', function () {
        language = button.dataset.language;
        relabel();
      });
    });
    byId('maps').addEventListener('change', function (event) { choose(event.target.files); });
    var drop = byId('drop');
    drop.addEventListener('dragover', function (event) {
      event.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', function () { drop.classList.remove('over'); });
    drop.addEventListener('drop', function (event) {
      event.preventDefault();
      drop.classList.remove('over');
      choose(event.dataTransfer.files);
    });
    byId('raise').addEventListener('click', function () { run('raise'); });
    byId('lower').addEventListener('click', function () { run('lower'); });

    say(byId('notice'), 'loading');
    if (typeof WebAssembly !== 'object') {
      say(byId('notice'), 'noModule');
      return;
    }
    createKovastep().then(function (module) {
      converter = module;
      byId('notice').textContent = '';
      delete byId('notice').dataset.word;
      byId('raise').disabled = byId('lower').disabled = false;
      document.body.dataset.ready = 'true';
    }, function () {
      say(byId('notice'), 'noModule');
    });
  }

  start();
})();
