// Reads an ADIF file with an ADIF parser from npm and prints what it found, one field a line:
// "header<TAB>FIELD<TAB>value" or "RECORD-NUMBER<TAB>FIELD<TAB>value", values as UTF-8 text.
// "bytes" hands the parser one character per byte (latin1), so that a length counts bytes, and
// turns each value back into the UTF-8 it was; "text" reads the file as UTF-8 text, as most
// loggers do, so that a length counts characters.
const fs = require('fs');
const path = require('path');
const { AdifParser } = require(path.join(__dirname, '..', 'node_modules', 'adif-parser-ts'));

const asText = process.argv[3] === 'text';
const content = fs.readFileSync(process.argv[2]).toString(asText ? 'utf8' : 'latin1');
const parsed = AdifParser.parseAdi(content);
const value = (v) => (asText ? v : Buffer.from(v, 'latin1').toString('utf8'));
const out = [];
for (const [k, v] of Object.entries(parsed.header || {})) out.push(`header\t${k.toUpperCase()}\t${value(v)}`);
(parsed.records || []).forEach((r, i) => {
  for (const [k, v] of Object.entries(r)) out.push(`${i + 1}\t${k.toUpperCase()}\t${value(v)}`);
});
process.stdout.write(out.join('\n') + '\n');
