// The printers the boleto output sees, through one interface: the installed
// printers in the system's order, the system's default (a report's printer
// until something selects another), printing a report on a named printer
// without a dialog, and the modal preview.
//
// Tests and batch runs (KF_BATCH=1) use the recording fake: its printers are
// KF_IMPRESSORAS (names separated by ";") or two stock names, printing
// records the job and writes "Impressão: <n> página(s) em <impressora>" to
// standard error, and the preview writes "Visualização: <n> página(s)".
#pragma once

#include "core/report/report.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kf::boleto::saida {

class TblImpressoras {
public:
    virtual ~TblImpressoras() = default;
    virtual QStringList instaladas() = 0;
    virtual QString padrao() = 0;
    // Returns the pages printed.
    virtual int imprimir(report::Report& relatorio, const QString& impressora) = 0;
    // Returns when the preview is closed; returns the pages shown.
    virtual int visualizar(report::Report& relatorio) = 0;
};

class TblImpressorasGravadas : public TblImpressoras {
public:
    struct Impressao {
        QString impressora;
        int paginas = 0;
    };
    explicit TblImpressorasGravadas(QStringList lista = {});
    QStringList instaladas() override { return lista_; }
    QString padrao() override { return lista_.value(0); }
    int imprimir(report::Report& relatorio, const QString& impressora) override;
    int visualizar(report::Report& relatorio) override;

    std::vector<Impressao> impressoes;
    std::vector<int> visualizacoes;

private:
    QStringList lista_;
};

// The printers in use: the one set by setImpressoras, else the fake in batch
// mode and the system's printers otherwise.
TblImpressoras& impressoras();
// Replaces the printers in use (null: back to the default); the caller keeps
// ownership.
void setImpressoras(TblImpressoras* impressoras);

// The pages a report prints (laid out without drawing).
int contarPaginas(report::Report& relatorio);

} // namespace kf::boleto::saida
