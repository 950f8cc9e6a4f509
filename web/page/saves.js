// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games as files: the names the terminal game uses, and what the page
// accepts when a player brings one in. Beside each save the game keeps the
// weyr's chronicle (vael_x.chr), which goes wherever its save goes.

export const SAVE_DIR = '/saves';
export const MAX_SAVE_BYTES = 64 * 1024;  // a save is a few kilobytes of text
// The longest chronicle the game reads back; a long game's is a few megabytes.
export const MAX_CHRONICLE_BYTES = 256 * 1024 * 1024;

export function saveFileName(letter) { return `vael_${letter.toLowerCase()}.sav`; }
export function chronicleFileName(letter) { return `vael_${letter.toLowerCase()}.chr`; }

// The letter of a save file's name, as a browser may have renamed it on
// download ("vael_b (1).sav"), or null.
export function saveLetter(fileName) {
  const m = /^vael_([a-z])(?: ?\(\d+\))?\.sav$/i.exec(fileName);
  return m ? m[1].toLowerCase() : null;
}

// The letter of a chronicle's file name, as a browser may have renamed it
// on download ("vael_b (1).chr"), or null.
export function chronicleLetter(fileName) {
  const m = /^vael_([a-z])(?: ?\(\d+\))?\.chr$/i.exec(fileName);
  return m ? m[1].toLowerCase() : null;
}

function lettersOf(names, pattern) {
  const letters = new Set();
  for (const name of names) {
    const m = pattern.exec(name);
    if (m) letters.add(m[1].toLowerCase());
  }
  return [...letters].sort();
}

// The letters of the saves in a folder listing, in order, each once.
export function savedLetters(names) { return lettersOf(names, /^vael_([a-z])\.sav$/i); }

// The letters of the chronicles in a folder listing, in order, each once.
export function chronicleLetters(names) { return lettersOf(names, /^vael_([a-z])\.chr$/i); }

// What the files of one upload are (`names`, as the player chose them):
// { letter, save, chronicle } with the index of the save and of its
// chronicle among them (null: none), or { problem }. A file ending in .chr
// is a chronicle and any other a save, as before chronicles were kept. The
// letter is the save's name's, else the chronicle's, else `chosen` (the
// letter in the list).
export function uploadPlan(names, chosen) {
  if (names.length === 0) return { problem: 'no file was chosen' };
  if (names.length > 2) return { problem: 'choose one save, with its chronicle (.chr) if you have it' };
  let save = null;
  let chronicle = null;
  names.forEach((name, i) => {
    if (/\.chr$/i.test(name)) chronicle = chronicle === null ? i : -1;
    else save = save === null ? i : -1;
  });
  if (save === -1) return { problem: 'those are two saves; choose one, with its chronicle (.chr) if you have it' };
  if (chronicle === -1) return { problem: 'those are two chronicles; choose a save with its own chronicle' };
  const fromSave = save === null ? null : saveLetter(names[save]);
  const fromChronicle = chronicle === null ? null : chronicleLetter(names[chronicle]);
  if (fromSave && fromChronicle && fromSave !== fromChronicle) {
    return { problem: `${names[save]} and ${names[chronicle]} are the files of two saved games` };
  }
  return { letter: fromSave || fromChronicle || chosen, save, chronicle };
}

// Why `bytes` cannot be a save, or null. The game's loader checks the
// contents when the save is loaded; this keeps out what is plainly no text.
export function uploadProblem(bytes) {
  if (bytes.length === 0) return 'the file is empty';
  if (bytes.length > MAX_SAVE_BYTES) return `the file is larger than a save (${bytes.length} bytes)`;
  if (bytes.includes(0)) return 'the file is not text';
  return null;
}

// Why `bytes` cannot be a chronicle, or null: what is plainly none, then what
// the game's own reader says of it (`read(bytes)` gives its reason, or an
// empty text when the file reads).
export function chronicleVerdict(bytes, read) {
  if (bytes.length === 0) return 'the file is empty';
  if (bytes.length > MAX_CHRONICLE_BYTES) return `the file is larger than any chronicle (${bytes.length} bytes)`;
  if (bytes.includes(0)) return 'the file is not text';
  const why = read(bytes);
  return why ? `the game cannot read it (${why})` : null;
}

// Why an uploaded file may not take a save's place, or null: what is plainly
// no save, then what the game's own loader says of it (`load(bytes)` gives
// its reason, naming the line, or an empty text when the file loads).
export function uploadVerdict(bytes, load) {
  const problem = uploadProblem(bytes);
  if (problem) return problem;
  const why = load(bytes);
  return why ? `the game cannot load it (${why})` : null;
}
