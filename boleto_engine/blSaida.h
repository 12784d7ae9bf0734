// The printed boleto's way out. The engine has no widgets, reports or files:
// TblTitulo's Visualizar, Imprimir, GerarPDF and images hand the title to the
// output installed here (boleto_engine/output, installed by the library at
// load and DBSync and by kepra-host for its boleto command). The installed
// output sits in a function-local static, so no static initialiser of another
// unit can undo it. What the output needs of the title alone (the PDF name,
// the nosso-número check of the fillers) lives here, testable without it.
#pragma once

#include "boleto_engine/blModelo.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

namespace kf::boleto {

class TblSaidaBoleto {
public:
    virtual ~TblSaidaBoleto() = default;
    virtual void Visualizar(TblTitulo& titulo) = 0;
    virtual void Imprimir(TblTitulo& titulo) = 0;
    virtual QString GerarPDF(TblTitulo& titulo, const QString& Operacao, const QString& OrigemGeracao,
                             QStringList& MensagemInstrucao) = 0;
    virtual QImage ImagemBoleto(TblTitulo& titulo) = 0;
    virtual QImage ImagemFichaCompensacao(TblTitulo& titulo) = 0;
};

// The installed output (null until one is installed). The installer keeps
// the object alive for the process.
TblSaidaBoleto*& saidaBoletos();

// "Tit" + nosso número + document number + the digits of the date and time
// ("dd/mm/yyyy hh:mm:ss", the date alone at midnight) + ".pdf". The name is
// made safe for a file: a path separator, a control character and each of
// : * ? " < > | become "_".
QString NomeArquivoPDF(const TblTitulo& titulo, const QDateTime& agora);

// The fillers' one check: an empty nosso número, or one whose decimal value
// is 0, raises "Nosso Número em branco ou Inválido (<n>)!"; one that is not a
// decimal number raises the number-conversion error.
void VerificarNossoNumero(const TblTitulo& titulo);

} // namespace kf::boleto
