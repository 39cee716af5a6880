// Reads an ADIF file with an ADIF parser from npm and prints what it found, one field a line:
// "header<TAB>FIELD<TAB>value" or "RECORD-NUMBER<TAB>FIELD<TAB>value", values as UTF-8 text.
// ADIF lengths count bytes, so the parser is handed one character per byte (latin1) and each
// value is turned back into the UTF-8 it was.
const fs = require('fs');
const path = require('path');
const { AdifParser } = require(path.join(__dirname, '..', 'node_modules', 'adif-parser-ts'));

const bytes = fs.readFileSync(process.argv[2]).toString('latin1');
const parsed = AdifParser.parseAdi(bytes);
const text = (v) => Buffer.from(v, 'latin1').toString('utf8');
const out = [];
for (const [k, v] of Object.entries(parsed.header || {})) out.push(`header\t${k.toUpperCase()}\t${text(v)}`);
(parsed.records || []).forEach((r, i) => {
  for (const [k, v] of Object.entries(r)) out.push(`${i + 1}\t${k.toUpperCase()}\t${text(v)}`);
});
process.stdout.write(out.join('\n') + '\n');
