// The CNAB 400 collection remittance and return that banks 341 and 653
// share: the two differ only in their code and name, which each bank's
// class passes in.
#pragma once

#include "boleto_engine/blArquivos.h"

#include <QStringList>

namespace kf::boleto::bancos {

struct BancoCnab400 {
    const char* codigo; // "341", "653"
    QString nome;       // the bank's name, for its messages and header
};

bool gerarRemessaCnab400Itau(const BancoCnab400& banco, TblCobranca* ACobranca, QStringList& Remessa);
bool lerRetornoCnab400Itau(const BancoCnab400& banco, TblCobranca* ACobranca, const QStringList& Retorno);

} // namespace kf::boleto::bancos
