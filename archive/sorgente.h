// Reading an outside source as a stream, within limits: the bytes counted as they come, and
// for a source that can make us wait (a pipe, a FIFO, a terminal, a socket) a minimum rate
// and an overall deadline, so that nothing outside can hold a program, or its memory, for
// ever.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

#include "archive/archivio.h"

// The official archive file is a few megabytes; a text far larger is not it.
inline constexpr int64_t kDimensioneMassimaSorgente = 200LL * 1024 * 1024;
// A source that sends less than this in a window is given up.
inline constexpr int64_t kMinimoPerFinestra = 4096;

struct TLimitiSorgente {
  int64_t Massimo = kDimensioneMassimaSorgente;  // bytes
  int FinestraMs = 30000;       // at least kMinimoPerFinestra bytes in every such window
  int DurataMassimaMs = 600000; // the whole reading
};

// A source given up, with the reason as a kind and the message for the user.
class TErroreSorgente : public TErroreArchivio {
 public:
  enum class TTipo { TroppoGrande, TroppoLenta, Scaduta, Lettura };
  TErroreSorgente(TTipo tipo, const std::string& messaggio) : TErroreArchivio(messaggio), Tipo(tipo) {}
  TTipo Tipo;
};

// "200 MB", "976 KB", "812 byte".
std::string DimensioneLeggibile(int64_t byte);
// "1 secondo", "30 secondi", "10 minuti".
std::string DurataLeggibile(int millisecondi);

// A read-only stream over a descriptor it owns. The rate and the deadline apply when the
// descriptor is not a regular file or a block device. A failure ends the stream (EOF) and
// stays in Errore(): the reader checks it before trusting what it read.
class TFlussoSorgente : public std::streambuf {
 public:
  TFlussoSorgente(int descrittore, const TLimitiSorgente& limiti);
  ~TFlussoSorgente() override;
  TFlussoSorgente(const TFlussoSorgente&) = delete;
  TFlussoSorgente& operator=(const TFlussoSorgente&) = delete;

  // Fills the buffer until it holds n bytes or the source ends: the beginning, unread.
  std::string Anteprima(size_t n);
  bool InAttesa() const { return Lenta; }  // the rate and the deadline apply
  int64_t Letti() const { return Totale; }
  // The first failure (too large, too slow, too long, a read error); null when none.
  const TErroreSorgente* Errore() const { return Guasto.empty() ? nullptr : &Guasto.front(); }
  // Throws the failure, if there was one.
  void Verifica() const {
    if (!Guasto.empty()) throw Guasto.front();
  }

 protected:
  int_type underflow() override;

 private:
  // Appends what the source gives to the buffer; false at the end or on a failure.
  bool Riempi();
  void Fallisci(TErroreSorgente::TTipo tipo, const std::string& messaggio);

  int Fd;
  TLimitiSorgente Limiti;
  bool Lenta = false;
  bool Finita = false;
  std::vector<char> Buffer;
  int64_t Totale = 0;
  int64_t Inizio = 0, InizioFinestra = 0, TotaleFinestra = 0;  // milliseconds, bytes
  std::vector<TErroreSorgente> Guasto;
};
