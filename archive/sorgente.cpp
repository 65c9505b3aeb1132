/*
 * Implements the bounded source stream. underflow and Anteprima both call Riempi, which moves the
 * unread bytes to the front of Buffer, reads at most one 64 KB piece and resets the get area. For
 * a descriptor the constructor marks Lenta, each read is preceded by poll, with a timeout taken
 * from what remains of the window and of the overall deadline, so a silent source is noticed. A
 * failure goes through Fallisci, which keeps only the first error and marks the stream finished,
 * so later fills return false and the stream reads as EOF.
 */
#include "archive/sorgente.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "archive/messaggi.h"

namespace {
// Size of one read. Buffer holds the unread remainder plus one piece.
constexpr size_t kPezzo = 64 * 1024;

int64_t Adesso() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

std::string DimensioneLeggibile(int64_t byte) {
  if (byte < 1024) return std::to_string(byte) + " byte";
  // Integer division truncates: 1048575 bytes gives "1023 KB".
  if (byte < 1024 * 1024) return std::to_string(byte / 1024) + " KB";
  return std::to_string(byte / (1024 * 1024)) + " MB";
}

std::string DurataLeggibile(int millisecondi) {
  // Rounds up to whole seconds, so 1500 ms gives 2. Minutes appear only from 120 s on and on exact
  // multiples: 600000 ms gives "10 minuti", while 90000 ms gives "90 secondi".
  const int secondi = (millisecondi + 999) / 1000;
  if (secondi >= 120 && secondi % 60 == 0) return std::to_string(secondi / 60) + " minuti";
  return secondi == 1 ? "1 secondo" : std::to_string(secondi) + " secondi";
}

TFlussoSorgente::TFlussoSorgente(int descrittore, const TLimitiSorgente& limiti)
    : Fd(descrittore), Limiti(limiti) {
  struct stat s{};
  // If fstat fails, the descriptor is treated as slow, so the limits apply whenever the type is
  // unknown.
  Lenta = ::fstat(Fd, &s) != 0 || !(S_ISREG(s.st_mode) || S_ISBLK(s.st_mode));
  Inizio = InizioFinestra = Adesso();
  // An empty get area makes the first read go through underflow.
  setg(nullptr, nullptr, nullptr);
}

TFlussoSorgente::~TFlussoSorgente() {
  if (Fd >= 0) ::close(Fd);
}

void TFlussoSorgente::Fallisci(TErroreSorgente::TTipo tipo, const std::string& messaggio) {
  // Guasto holds at most one error, the first.
  if (Guasto.empty()) Guasto.emplace_back(tipo, messaggio);
  Finita = true;
}

bool TFlussoSorgente::Riempi() {
  if (Finita) return false;
  // Keep what is unread at the front; the buffer never grows beyond two pieces.
  const size_t restano = std::min(static_cast<size_t>(egptr() - gptr()), Buffer.size());
  // Forward copy: the destination lies before the source.
  if (restano && gptr() != Buffer.data()) std::copy(gptr(), egptr(), Buffer.data());
  // The buffer only grows, so a read of kPezzo bytes after restano always fits.
  if (Buffer.size() < restano + kPezzo) Buffer.resize(restano + kPezzo);
  for (;;) {
    if (Lenta) {
      const int64_t ora = Adesso();
      if (ora - Inizio >= Limiti.DurataMassimaMs) {
        Fallisci(TErroreSorgente::TTipo::Scaduta,
                 "La lettura non è terminata entro " + DurataLeggibile(Limiti.DurataMassimaMs) +
                     ": interrotta.");
        break;
      }
      // When a window has passed with fewer than kMinimoPerFinestra bytes, reading is abandoned.
      // Otherwise a new window starts from now.
      if (ora - InizioFinestra >= Limiti.FinestraMs) {
        if (TotaleFinestra < kMinimoPerFinestra) {
          Fallisci(TErroreSorgente::TTipo::TroppoLenta,
                   "La sorgente invia dati troppo lentamente (meno di " +
                       DimensioneLeggibile(kMinimoPerFinestra) + " in " +
                       DurataLeggibile(Limiti.FinestraMs) + "): lettura interrotta.");
          break;
        }
        InizioFinestra = ora;
        TotaleFinestra = 0;
      }
      // Waits until the window's end or the deadline, whichever comes first. The timeout is held
      // to at least 1 ms, since with zero poll returns at once and with a negative value it waits
      // without end.
      const int64_t attesa = std::min(Limiti.FinestraMs - (ora - InizioFinestra),
                                      Limiti.DurataMassimaMs - (ora - Inizio));
      pollfd p{Fd, POLLIN, 0};
      const int pronto = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(attesa, 1)));
      if (pronto < 0 && errno != EINTR) {
        Fallisci(TErroreSorgente::TTipo::Lettura,
                 "Errore di lettura: " + DescrizioneErrore(errno) + ".");
        break;
      }
      // A timeout or an EINTR loops back, so the window and the deadline are checked again before
      // the next poll.
      if (pronto <= 0) continue;
    }
    const ssize_t n = ::read(Fd, Buffer.data() + restano, kPezzo);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      Fallisci(TErroreSorgente::TTipo::Lettura,
               "Errore di lettura: " + DescrizioneErrore(errno) + ".");
      break;
    }
    if (n == 0) {
      Finita = true;
      break;
    }
    Totale += n;
    TotaleFinestra += n;
    // On this failure the bytes of the current read are dropped: the get area set below keeps only
    // the earlier unread ones.
    if (Totale > Limiti.Massimo) {
      Fallisci(TErroreSorgente::TTipo::TroppoGrande,
               "Il file è più grande di " + DimensioneLeggibile(Limiti.Massimo) +
                   ": non è l'archivio delle estrazioni.");
      break;
    }
    setg(Buffer.data(), Buffer.data(), Buffer.data() + restano + static_cast<size_t>(n));
    return true;
  }
  // At the end or on a failure, the unread remainder stays readable, so Anteprima and the reader
  // still see the bytes fetched earlier.
  setg(Buffer.data(), Buffer.data(), Buffer.data() + restano);
  return false;
}

TFlussoSorgente::int_type TFlussoSorgente::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // Riempi returns true only after reading at least one byte. The equality test guards the
  // remaining case.
  if (!Riempi() || gptr() == egptr()) return traits_type::eof();
  return traits_type::to_int_type(*gptr());
}

std::string TFlussoSorgente::Anteprima(size_t n) {
  // The bytes stay unread in the buffer, so the stream's reader gets them again from the start.
  while (static_cast<size_t>(egptr() - gptr()) < n && Riempi()) {
  }
  return std::string(gptr(), std::min(n, static_cast<size_t>(egptr() - gptr())));
}
