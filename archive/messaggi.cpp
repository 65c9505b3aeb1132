/*
 * Quotes outside values for messages, counting UTF-8 characters by their lead bytes, and turns
 * errno values into Italian phrases, showing unknown ones by number.
 */
#include "archive/messaggi.h"

#include <cerrno>

namespace {
// Lead bytes start a character; continuation bytes are 10xxxxxx.
bool InizioCarattere(unsigned char c) { return (c & 0xC0) != 0x80; }
}  // namespace

std::string Citazione(std::string_view valore, size_t massimo) {
  std::string testo = "\"";
  size_t caratteri = 0, totale = 0;
  // A first pass counts every character, so the suffix reports the full length even though the
  // copy below stops early.
  for (unsigned char c : valore)
    if (InizioCarattere(c)) ++totale;
  for (size_t i = 0; i < valore.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(valore[i]);
    // The limit is checked only at a lead byte, so all continuation bytes of the last kept
    // character are copied before the loop stops: with massimo 2 and "àbc", the two bytes of "à"
    // and "b" are kept and the loop stops at "c".
    if (InizioCarattere(c) && ++caratteri > massimo) break;
    testo += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  }
  // Exactly massimo characters still counts as short: 40 characters come back whole, with no "…"
  // and no length.
  if (totale <= massimo) return testo + "\"";
  return testo + "…\" (" + std::to_string(totale) + " caratteri)";
}

std::string DescrizioneErrore(int errore) {
  switch (errore) {
    case ENOSPC: return "spazio su disco esaurito";
    case EDQUOT: return "quota del disco superata";
    case EFBIG: return "file troppo grande";
    case EACCES:
    case EPERM: return "accesso negato";
    case EROFS: return "il disco è di sola lettura";
    case EIO: return "errore di lettura o scrittura sul disco";
    case ENOENT: return "la cartella non esiste";
    case ENOTDIR: return "il percorso non è una cartella";
    case EISDIR: return "è una cartella, non un file";
    case EEXIST: return "esiste già un file con quel nome";
    case EMFILE:
    case ENFILE: return "troppi file aperti";
    case ENAMETOOLONG: return "nome troppo lungo";
    default: return "errore di sistema " + std::to_string(errore);
  }
}
