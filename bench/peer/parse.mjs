// Reads a recorded chat stream the way a browser client would: TextDecoder
// (fatal on malformed UTF-8) into eventsource-parser, at the chunk sizes
// given, with and without JSON.parse of each event. Prints one JSON line per
// case: throughput, the number of events and the last event's text, so the
// caller can check both sides did the same work.
//
//   node parse.mjs FILE CHUNK... [--min-seconds=S]
import { readFileSync } from 'node:fs';
import { createParser } from 'eventsource-parser';

const args = process.argv.slice(2);
const minSecondsArg = args.find((a) => a.startsWith('--min-seconds='));
const minSeconds = minSecondsArg ? Number(minSecondsArg.split('=')[1]) : 2;
const [file, ...chunkArgs] = args.filter((a) => !a.startsWith('--'));
if (!file || chunkArgs.length === 0) {
  console.error('usage: node parse.mjs FILE CHUNK... [--min-seconds=S]');
  process.exit(2);
}
const bytes = readFileSync(file);

function readOnce(chunkSize, decodeJson) {
  const decoder = new TextDecoder('utf-8', { fatal: true });
  let events = 0;
  let last = null;
  let done = false;
  const parser = createParser({
    onEvent(event) {
      if (done) return;
      if (event.data === '[DONE]') {
        done = true;
        return;
      }
      ++events;
      last = decodeJson ? JSON.parse(event.data) : event.data;
    },
  });
  for (let at = 0; at < bytes.length && !done; at += chunkSize)
    parser.feed(decoder.decode(bytes.subarray(at, at + chunkSize), { stream: true }));
  parser.feed(decoder.decode());
  return { events, lastText: decodeJson ? last?.text : last };
}

for (const chunkArg of chunkArgs) {
  const chunk = Number(chunkArg);
  for (const json of [false, true]) {
    let outcome = readOnce(chunk, json); // warm-up: lets the JIT settle
    // The fastest pass is reported, as on the other side: on a busy machine
    // it is the one least disturbed by other work.
    let best = Infinity;
    let runs = 0;
    const start = process.hrtime.bigint();
    while (runs < 5 || Number(process.hrtime.bigint() - start) / 1e9 < minSeconds) {
      const passStart = process.hrtime.bigint();
      outcome = readOnce(chunk, json);
      best = Math.min(best, Number(process.hrtime.bigint() - passStart) / 1e9);
      ++runs;
    }
    const bytesPerSecond = bytes.length / best;
    console.log(JSON.stringify({ chunk, json, bytesPerSecond, runs, ...outcome }));
  }
}
