// Writes the page as one file: the template with its style and one script,
// made of the module and the page's own script, put in place. The page's
// security policy names that script and that style by their hashes, so that
// no other script or style could ever run in it.
//   node inline_page.mjs --template T --style S --module M --entry E --version V --output O
// The page's own script is its ES modules, from the entry E on, bundled by
// Rollup into one function that nothing else sees into.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { rollup } from 'rollup';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].slice(2)] = process.argv[i + 1];
const read = (name) => readFileSync(options[name], 'utf8');

// Inside a script element the text "</script" would end it early.
const inScript = (text) => text.replaceAll('</script', '<\\/script');
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// The module's createKovastep is the script's before it.
const bundle = await rollup({ input: options.entry, onwarn: (warning) => { throw new Error(warning.message); } });
const { output: [{ code: pageScript }] } = await bundle.generate({ format: 'iife' });
await bundle.close();

const script = '\n' + [inScript(read('module')), inScript(pageScript)].join('\n') + '\n';
const style = '\n' + read('style');

const page = read('template')
  .replaceAll('@KOVASTEP_VERSION@', options.version)
  .replace('@KOVASTEP_SCRIPT_HASH@', hash(script))
  .replace('@KOVASTEP_STYLE_HASH@', hash(style))
  .replace('@KOVASTEP_STYLE@', () => style)
  .replace('@KOVASTEP_SCRIPT@', () => script);
writeFileSync(options.output, page);
