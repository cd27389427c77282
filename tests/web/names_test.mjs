// The names the page gives new maps and twins come from the module, by the
// drop mode's rule: a table of names through both calls.
import assert from 'node:assert/strict';
import { loadModule, parseArguments } from './linux.mjs';

const options = parseArguments(process.argv.slice(2));
const kovastep = await loadModule(options.module);
const CONVERTED = [
  ['shallow.alm', 'shallow1.alm'],
  ['CASTLE.ALM', 'CASTLE1.ALM'],
  ['castle.', 'castle1.alm'],
  ['castle', 'castle1.alm'],
  ['.alm', 'map1.alm'],
  ['a.b.alm', 'a.b1.alm'],
  ['Замок.alm', 'Замок1.alm'],
];
const TWINS = [
  ['shallow.alm', 2, 'shallow (2).alm'],
  ['shallow1.alm', 3, 'shallow1 (3).alm'],
  ['a.b.alm', 2, 'a.b (2).alm'],
  ['castle', 2, 'castle (2)'],
  ['.alm', 2, '.alm (2)'],
  ['Замок1.alm', 12, 'Замок1 (12).alm'],
];
for (const [name, expected] of CONVERTED) assert.equal(kovastep.convertedName(name), expected, `new name of ${name}`);
for (const [name, number, expected] of TWINS) assert.equal(kovastep.twinName(name, number), expected, `twin ${number} of ${name}`);
console.log(`names: ${CONVERTED.length} new names and ${TWINS.length} twins as the drop mode gives them`);
