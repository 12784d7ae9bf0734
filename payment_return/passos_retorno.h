// The steps and field readers every payment return reader shares, whatever
// its layout: positions as the layouts print them (1-based, both ends),
// the table emptied, the file read and its lines counted, the lookups of
// items, transfers and modalities in chunks with one statement text per
// chunk, exact amounts in cents, the remittance refusal and the stops that
// name their line. A reader is its position tables and the rules its bank
// differs in; these steps are the rest.
#pragma once

#include "core/db/query.h"
#include "core/util/conversion_error.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class TF_Processar_Retorno;

namespace kf::payment_return {

struct Posicoes {
    int primeira = 0;
    int ultima = 0;
    bool existe() const { return primeira > 0; }
};

// A line longer than this is no return file (the hostile one-line file).
inline constexpr qsizetype kLinhaMaxima = 64 * 1024;

QByteArrayView trimmed(QByteArrayView v);
// The field at those positions, trimmed; what a short line lacks is empty.
QByteArrayView bruto(QByteArrayView linha, Posicoes p);
// The same field decoded; empty for positions that do not exist.
QString texto(QByteArrayView linha, Posicoes p);
QString linhaErro(int linha, const QString& texto);
// Runs a step of line `linha`; a conversion error it raises goes on naming
// the line ("Linha <n>: " and its text).
template <class F>
decltype(auto) naLinha(int linha, F passo)
{
    try {
        return passo();
    } catch (const ConversionError& e) {
        throw ConversionError(linhaErro(linha, e.message()));
    }
}
// A number of the header (line 1): digits only, else a stop naming line 1.
int inteiroDoCabecalho(QByteArrayView cabecalho, Posicoes p);
// The character at a position, untrimmed; a blank past the end of the line.
char caractere(QByteArrayView linha, int posicao);
// The file's first line (the header); empty for an empty file.
QByteArrayView primeiraLinha(QByteArrayView bytes);

// Digits as an exact integer; nullopt when there are none, or more than any
// key can hold.
std::optional<qint64> inteiroDeDigitos(QByteArrayView digitos);
QByteArray soDigitos(QByteArrayView v);
bool soDigitosEm(QByteArrayView v);
// A key a layout reads "straight as a number": the trimmed field holding
// digits only (no sign, exponent, point or inner blank); nullopt otherwise.
std::optional<qint64> chaveNumerica(QByteArrayView campo);

// Whole cents of a digits-only field; an amount that is no number, or is cut
// by the end of its line, is a conversion error.
qint64 centavosDe(QByteArrayView linha, Posicoes p);

// Dates of the layouts; invalid for anything that is not that date.
QDate dataDDMMAAAA(QByteArrayView v);
QDate dataAAAAMMDD(QByteArrayView v);
// Two-digit years: in the century that the window gives (see anoDeDoisDigitos).
QDate dataDDMMAA(QByteArrayView v, int (*ano)(int));
QDate dataAAMMDD(QByteArrayView v, int (*ano)(int));
// 20YY.
int anoDoSeculo21(int aa);
// The year ending in aa among the hundred that start 50 years before this
// year (the window the short date format gives).
int anoDeDoisDigitos(int aa);
// Today, for the century window; tests fix it (empty restores the clock).
void setHojeRetorno(std::function<QDate()> hoje);
QDate hojeRetorno();

// A payment date the state rule needs: a conversion error when invalid.
QDate dataExigida(QByteArrayView campo, const QDate& data);

// ---- steps of a run ---------------------------------------------------------

void esvaziaTabela(TF_Processar_Retorno& form);
QByteArray leArquivo(const TF_Processar_Retorno& form);
int contaLinhas(QByteArrayView bytes);
// The first steps of every run: b_processa disabled (a run that stops or
// refuses its file leaves it so), the table emptied, the file read and its
// lines counted, the window repainted.
struct ArquivoRetorno {
    QByteArray bytes;
    int linhas = 0;
};
ArquivoRetorno abreArquivo(TF_Processar_Retorno& form);
// The kind of file a run starts from: payments (ArquivoAgendamento 0 and
// its caption), whatever an earlier file left in the window.
void marcaTipoArquivo(TF_Processar_Retorno& form);
// The warning a remittance file gets, then the silent stop.
[[noreturn]] void recusaRemessa();
// The lines between the header and the trailer (the last non-blank line,
// position 1 "9"); a last non-blank line that is no trailer stops the run
// naming it, since the reading would leave a detail unread.
struct LinhaArquivo {
    int numero;
    QByteArrayView bytes;
};
std::vector<LinhaArquivo> detalhesAteTrailer(QByteArrayView bytes);
// Incomplete-file stop naming the line left unread.
[[noreturn]] void arquivoIncompleto(int linha);
void conclui(TF_Processar_Retorno& form, bool habilita);

// ---- lookups in chunks ------------------------------------------------------

// Runs the statement `cabecalho` + "(" :k0 .. :k<n-1> ")" + `condicao` over the
// keys in chunks of n, every chunk with the same text (the last one repeats a
// key); `linha` takes each row. A failing statement throws: a database error
// is never "not found".
template <class K, class F>
void consultaEmBlocos(const QString& cabecalho, const QString& condicao, std::vector<K> chaves, int n, F linha)
{
    std::sort(chaves.begin(), chaves.end());
    chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
    if (chaves.empty())
        return;
    QStringList lista;
    for (int k = 0; k < n; ++k)
        lista << QStringLiteral(":k%1").arg(k);
    const QString sql = cabecalho + QStringLiteral("(") + lista.join(QStringLiteral(", ")) + QStringLiteral(")\n") + condicao;
    db::Query q;
    q.SetSQLText(sql);
    for (size_t i = 0; i < chaves.size(); i += size_t(n)) {
        for (int k = 0; k < n; ++k) {
            const size_t j = i + size_t(k) < chaves.size() ? i + size_t(k) : i;
            if constexpr (std::is_same_v<K, QString>)
                q.ParamByName(lista[k].mid(1)).SetAsString(chaves[j]);
            else
                q.ParamByName(lista[k].mid(1)).SetAsInteger(chaves[j]);
        }
        q.Close();
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            linha(q);
    }
    q.Close();
}

inline constexpr int kChavesPorConsulta = 250;

struct Item {
    qint64 titulo = 0;
    QString modalidade;
    qint64 pagamento = 0;
};
struct Transferencia {
    qint64 pagamento = 0;
};
// Open items (RETORNO not "O") by SEQUENCIAL_ITEM_PAGAMENTO; `tag` heads the statement.
std::map<qint64, Item> localizaItens(const std::vector<qint64>& chaves, const QString& tag,
                                     int porConsulta = kChavesPorConsulta);
// Open transfers by ID_ITEM_PAGAMENTO_TRANSF.
std::map<qint64, Transferencia> localizaTransferencias(const std::vector<qint64>& chaves, const QString& tag,
                                                       int porConsulta = kChavesPorConsulta);
// Title modalities by CODIGO_RASTREAMENTO: the modality id (plain decimal).
std::map<QString, QString> localizaRastreamentos(const std::vector<QString>& codigos, const QString& tag,
                                                 int porConsulta = kChavesPorConsulta);

} // namespace kf::payment_return
