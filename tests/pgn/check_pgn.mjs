// Reads a PGN file with chessops the way another chess program would: every
// move of every game and variation is replayed with parseSan from the position
// it is played in, must be legal, and must be the SAN chessops itself writes.
// Prints the game tree (moves, variations, NAGs, comments and the evaluations chessops reads in
// them) for the caller to compare;
// exits 1 on the first move that fails.
import { readFileSync } from 'node:fs';
import { parseComment, parsePgn, startingPosition } from 'chessops/pgn';
import { makeSan, parseSan } from 'chessops/san';
import { makeFen } from 'chessops/fen';

const out = [];
let failed = false;

function fail(message) {
  out.push(`FAIL ${message}`);
  failed = true;
}

// A line break inside a comment is white space like any other.
function text(comment) {
  return comment.replace(/\s+/g, ' ').trim();
}

// An evaluation as chessops reads it: "eval=0.32", "eval=#-3".
function evaluation(comment) {
  const e = parseComment(comment).evaluation;
  if (!e) return '';
  return ` eval=${'mate' in e ? `#${e.mate}` : e.pawns.toFixed(2)}`;
}

function comments(list) {
  return (list ?? []).map(c => ` {${text(c)}}${evaluation(c)}`).join('');
}

// One move: its number, SAN and comments; pos moves on.
function play(child, pos, indent) {
  const { san } = child.data;
  for (const c of child.data.startingComments ?? []) out.push(`${indent}{${text(c)}}`);
  const move = parseSan(pos, san);
  if (!move) {
    fail(`${san} is not legal in ${makeFen(pos.toSetup())}`);
    return false;
  }
  const own = makeSan(pos, move);
  if (own !== san) fail(`${san} should be written ${own}`);
  const number = `${pos.fullmoves}${pos.turn === 'white' ? '.' : '...'}`;
  const nags = (child.data.nags ?? []).map(n => ` $${n}`).join('');
  out.push(`${indent}${number} ${san}${nags}${comments(child.data.comments)}`);
  pos.play(move);
  return true;
}

// A line from node on: its first child continues it, the others are variations
// of that child, printed after it.
function line(node, pos, indent) {
  while (node.children.length > 0) {
    const [main, ...variations] = node.children;
    const before = pos.clone();
    if (!play(main, pos, indent)) return;
    for (const v of variations) {
      out.push(`${indent}(`);
      const p = before.clone();
      if (play(v, p, `${indent}  `)) line(v, p, `${indent}  `);
      out.push(`${indent})`);
    }
    node = main;
  }
}

const games = parsePgn(readFileSync(process.argv[2], 'utf8'));
games.forEach((game, index) => {
  out.push(`game ${index + 1}`);
  if (game.headers.has('FEN')) out.push(`fen ${game.headers.get('FEN')}`);
  const start = startingPosition(game.headers);
  if (start.isErr) {
    fail(`game ${index + 1} has no start position: ${start.error.message}`);
    return;
  }
  for (const c of game.comments ?? []) out.push(`{${text(c)}}`);
  line(game.moves, start.unwrap(), '');
});
console.log(out.join('\n'));
process.exit(failed ? 1 : 0);
