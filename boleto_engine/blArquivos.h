// The collection-file container: the titles of one remittance or return
// file with the file's name, number, date, layout and movement kind. It
// knows no bank layout: it finds the bank's rule class by the code and lets
// it build or parse the records, then writes or reads the file itself.
//
// Decisions a reader might question:
// - The container is a QObject (owner and name, as a component of the host's
//   forms has them); the titles are plain values owned by the list.
// - The list owns its items. Add stores a copy; Insert and SetItem take the
//   object itself (the list frees it from then on). A TblTitulo has no
//   subclasses, so every item is of that class and GetItem cannot fail a cast.
// - A remittance is written to a temporary name and renamed when complete, so
//   a failed write leaves the old file (or none) instead of half a file.
// - A return is read whole through the shared line source (CR LF, LF or CR);
//   a byte-order mark chooses UTF-8 or UTF-16, Windows-1252 without one.
#pragma once

#include "boleto_engine/blModelo.h"
#include "boleto_engine/blTipos.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kf::boleto {

class TblTituloList {
public:
    TblTituloList() = default;
    TblTituloList(const TblTituloList&) = delete;
    TblTituloList& operator=(const TblTituloList&) = delete;

    int Count() const { return int(m_itens.size()); }
    // A new title copied from ATitulo (TblTitulo::Assign); returns its index.
    int Add(const TblTitulo& ATitulo);
    // Stores the object itself at Index (0 to Count); the list owns it.
    void Insert(int Index, TblTitulo* ATitulo);
    TblTitulo& GetItem(int Index) const;
    TblTitulo& operator[](int Index) const { return GetItem(Index); }
    // Stores the object itself at Index and frees the title it replaces
    // (nothing happens when it is that very object).
    void SetItem(int Index, TblTitulo* ATitulo);
    // Removes and frees the first item that is this very object; its former
    // index, or -1.
    int Remove(const TblTitulo* ATitulo);
    // The position of this very object (identity, not contents), or -1.
    int IndexOf(const TblTitulo* ATitulo) const;
    // The first index from AStartAt on whose item is of class AClass (with
    // AExact) or of AClass or a class derived from it; -1 when none.
    int FindInstanceOf(const QMetaObject* AClass, bool AExact = true, int AStartAt = 0) const;
    // Frees every item.
    void Clear() { m_itens.clear(); }
    void reserve(int n) { m_itens.reserve(size_t(n)); }

private:
    void verificarIndice(int Index, int limite) const;
    std::vector<std::unique_ptr<TblTitulo>> m_itens;
};

class TblCobranca : public QObject {
public:
    explicit TblCobranca(QObject* AOwner = nullptr) : QObject(AOwner) {}

    QString NomeArquivo;
    qint32 NumeroArquivo = 0;
    QDateTime DataArquivo; // null: no date
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    qint32 Tag = 0;

    TblTituloList& Titulos() { return m_titulos; }
    const TblTituloList& Titulos() const { return m_titulos; }

    // Builds the remittance through the first title's bank and writes it to
    // NomeArquivo when the bank answers True (Windows-1252, CR LF after every
    // line, an existing file replaced). Returns the bank's answer.
    bool GerarRemessa();
    // Reads NomeArquivo into Titulos through the bank named by the first
    // line. False, with nothing else changed, when the file has fewer than
    // three lines.
    bool LerRetorno();
    // The titles as a plain-text report, one entry per line.
    QStringList GerarRelatorio() const;
    QStringList Relatorio() const { return GerarRelatorio(); }

private:
    TblTituloList m_titulos;
};

// The lines of a return file as the container hands them to a bank: the
// encoding from a byte-order mark (Windows-1252 without one), lines ending at
// CR LF, LF or CR. Numbered from 1 as index + 1.
QStringList LinhasDoArquivo(QByteArrayView bytes);

} // namespace kf::boleto
