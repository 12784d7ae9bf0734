// How a cheque goes on paper: the face laid out at the bank's row and column
// positions, the amount in words split over two bracketed lines, the back with
// the titles a cheque pays, and the text copy "Cheque.txt". Everything here is
// pure layout over plain records, so the window, the host and the benchmark
// share one definition and a test reads it without a database.
//
// Decisions a reader might question:
// - Amounts are whole cents; the words come from TExtenso ("real"/"reais").
// - Words that do not fit the two lines (past position 110) refuse the whole
//   run before a job opens (`verificaExtenso`), instead of printing a cheque
//   whose amount in words is cut.
// - The copy is built as bytes (Windows-1252, CR LF): the port receives
//   exactly what the file holds.
#pragma once

#include "core/report/text_printer.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kf::payables::cheques {

// "Janeiro" .. "Dezembro"; empty outside 1 to 12.
QString MesPorExtenso(int mes);
// "JANEIRO" .. "DEZEMBRO"; empty outside 1 to 12.
QString MesPorExtensoMaiusculo(int mes);

// The print geometry of one bank (KEPRA_FIN.BANCO).
struct GeometriaBanco {
    int largura = 80;
    int quantidadeCheques = 1;
    int quantidadeLinhas = 22;
    bool oitavos = false;
    int linhaValor = 0, colunaValor = 0;
    int linhaExtenso1 = 0, colunaExtenso1 = 0;
    int linhaExtenso2 = 0, colunaExtenso2 = 0;
    int linhaNominal = 0, colunaNominal = 0;
    int linhaData = 0, colunaData = 0;
    int linhaAno = 0, colunaAno = 0;
};

// "###,###,##0.00" with the Brazilian separators: 1234567 -> "12.345,67".
QString formataValor(qint64 centavos);
// The amount in words in upper case.
QString extensoMaiusculo(qint64 centavos);

// The two lines of the amount in words. `comValor` is the company's
// IMPRIMIR_VALOR_EXTENSO not 0: line 1 then opens with "(" + V + ")(".
struct LinhasExtenso {
    QString linha1;
    QString linha2;
};
LinhasExtenso linhasExtenso(const QString& extenso, const QString& valorFormatado, bool comValor);
// Raises kf::Error "O valor por extenso do cheque de <valor> não cabe no
// cheque!" when the words run past position 110.
void verificaExtenso(qint64 centavos);

// One cheque face.
struct FaceCheque {
    qint64 centavos = 0;
    QString nominal;
    QDate data;
    QString cidade;
    bool valorNoExtenso = false;
};

// Sets the job's size from the bank (8 lines per inch when `oitavos`,
// largura × quantidadeCheques columns, quantidadeLinhas lines).
void dimensionaTrabalho(kf::report::TextPrinter& impressora, const GeometriaBanco& banco);
// Prints the faces into an open job: three a row when the bank says so, the
// k-th of a row shifted by k × largura, a new page after each full row.
void imprimeFaces(kf::report::TextPrinter& impressora, const GeometriaBanco& banco,
                  const std::vector<FaceCheque>& cheques);

// One title a cheque pays, as the back lists it.
struct TituloVerso {
    QString especie;
    QString numeroTitulo;
    QString numeroTituloBanco;
};
// "DUP-123, NF-77": the bank number, or the title number when it is "." or "-".
QString textoVerso(const std::vector<TituloVerso>& titulos);
// Prints the backs; a cheque without titles prints nothing and takes no place.
void imprimeVersos(kf::report::TextPrinter& impressora, const GeometriaBanco& banco,
                   const std::vector<std::vector<TituloVerso>>& cheques);

// One row of the copy: a title the cheque pays (or the commitment line).
struct LinhaCopia {
    QString especie;
    QString numero;
    QString descricao;
    qint64 valorLiquido = 0;
};
struct CopiaCheque {
    QString nomeBanco;
    QString agencia;     // as typed in the window
    QDate data;
    QString documento;
    qint64 centavos = 0; // the work row's amount
    QString nominal;
    std::vector<LinhaCopia> linhas;
};
// The lines of the copies, numbered from `primeiraCopia`; a cheque without
// rows is skipped and takes no number.
QStringList linhasCopia(const std::vector<CopiaCheque>& cheques, int primeiraCopia);
// The same as the bytes of "Cheque.txt": Windows-1252, CR LF after each line.
QByteArray bytesCopia(const std::vector<CopiaCheque>& cheques, int primeiraCopia);

// The next cheque number of an account from its printed documents: the
// largest numeric document + 1 (1 when there is none); documents that are not
// whole numbers are skipped.
qint64 proximoNumeroCheque(const QStringList& documentos);

} // namespace kf::payables::cheques
