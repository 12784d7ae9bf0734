// The boleto options dialog's service road: a title whose bank account
// registers its boletos through the registration web service gets its nosso
// número, is registered, has its single print stored as a boleto record and
// its batch print ("TARVESINPlugBoleto.pdf") opened or printed.
//
// Decisions a reader might question:
// - The service's dataset is the issuing run's boleto dataset for one title
//   (the same columns, joins and value rules), without the collection-kind
//   restriction and the key lists, so the two cannot drift apart.
// - The service is installed by InstalaServicoBoleto (called at load and by
//   the host), never by a load-time constructor. Without a configured address
//   the road refuses the title, as it does when nothing is installed.
// - Printed files go into the per-user private folder; the batch file is
//   replaced each time.
// - A title's identifier and its remittance kind are one unit of work; its
//   boleto record and the batch print are another, so a record stays only
//   with a print that reached the user and a failed print leaves the title
//   without a boleto for the next attempt. The nosso número is a third,
//   committed first, so a failed registration does not hand the same number
//   out twice.
// - Amounts are whole cents (qint64), bound as decimal text.
// - The road succeeds only with the boleto registered and its print stored:
//   a refused registration, a boleto the service holds back or does not
//   find, or a record the database refuses is an error, so the dialog never
//   takes it for a new boleto and a batch records it as the title's
//   inconsistency.
#pragma once

#include "boleto_issuing/emissao_janela.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace kf::boleto_issuing {

class ClientePlugBoleto;

// One boleto record made from a service print.
struct TDadosBoleto {
    double sequencialTitulo = 0;
    qint64 valorBoleto = 0; // whole cents
    QString nomeArquivo;
    QString origem;
    QString justificativa;
    QByteArray arquivoBoleto; // the PDF
};

// The batch print's file name.
inline constexpr const char* kArquivoLotePlugBoleto = "TARVESINPlugBoleto.pdf";

// TIPO_REMESSA of the account ("" when there is none).
QString TipoRemessaConta(double conta);
// Stores the service's identifier and the remittance kind on the title.
void GravaIntegracaoPlugBoleto(const QString& identificador, qint64 titulo, const QString& tipoRemessa);
// Inserts the boleto record (ORIGEM "M" and the justification for the module
// "FINANCEIRO"). A failure of the insert is passed on as an error with its
// message: a print without its record is no boleto of the title.
void GravaBoletoPlugBoleto(const TDadosBoleto& dados, const QString& modulo, const QString& justificativa);

// Prints the registered boletos named in one batch: the printable ones are
// requested, downloaded and saved as the private folder's batch file, which
// is then handed over ("open" or "print"). Returns the file's path (empty when
// nothing was printable). Boletos held back ("FALHA", "REJEITADO") are left
// out of the print request and then named in an error.
QString SolicitaLotePlugBoleto(ClientePlugBoleto& cliente, const QStringList& identificadores, bool visualiza,
                               const LancadorArquivo& lancador, const QString& pasta = {});

// The whole road of one title, as the options dialog runs it.
void EmiteBoletoPeloServico(double titulo, const QDate& dataBase, int opcaoValor, const QString& justificativa,
                            bool visualiza, const LancadorArquivo& lancador);

// A title that already has a boleto record (the complementary window's
// print): registered again (collection species only) and its batch printed.
void ImprimeRegistradoPeloServico(double titulo, const QDate& hoje, const LancadorArquivo& lancador);

// Installs EmiteBoletoPeloServico as the options dialog's service road.
void InstalaServicoBoleto();

} // namespace kf::boleto_issuing
