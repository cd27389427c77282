// Writes the page as one file: the template with its style and one script,
// made of the module, the zip library and the page's own script, put in
// place. The page's security policy names that script and that style by their
// hashes, so that no other script or style could ever run in it.
//   node inline_page.mjs --template T --style S --module M --zip Z --zip-licence L
//                        --page-scripts P1,P2,... --version V --output O
// The page's own script is made of its parts, one a concern, joined in one
// function in the order given.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].slice(2)] = process.argv[i + 1];
const read = (name) => readFileSync(options[name], 'utf8');

// Inside a script element the text "</script" would end it early.
const inScript = (text) => text.replaceAll('</script', '<\\/script');
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

const pageScript = [
  '// The page: chooses maps, hands each to the module and shows what happened to',
  '// it, in the page\'s words and, word for word, as the console program prints',
  '// it. Every map-format rule stays in the module.',
  '(function () {',
  "  'use strict';",
  '',
  ...options['page-scripts'].split(',').map((part) => readFileSync(part, 'utf8')),
  '})();',
].join('\n');

const zipLicence = read('zip-licence').trim().split('\n').map((line) => ` * ${line}`.trimEnd()).join('\n');
const script = '\n' + [
  inScript(read('module')),
  `/*\n * fflate, inlined to write the "Save all" zip:\n${zipLicence}\n */\n${inScript(read('zip'))}`,
  inScript(pageScript),
].join('\n') + '\n';
const style = '\n' + read('style');

const page = read('template')
  .replaceAll('@KOVASTEP_VERSION@', options.version)
  .replace('@KOVASTEP_SCRIPT_HASH@', hash(script))
  .replace('@KOVASTEP_STYLE_HASH@', hash(style))
  .replace('@KOVASTEP_STYLE@', () => style)
  .replace('@KOVASTEP_SCRIPT@', () => script);
writeFileSync(options.output, page);
