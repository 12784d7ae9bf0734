// The system's printers through Qt, and the recording fake.
#include "boleto_engine/output/blImpressoras.h"

#include "core/report/renderer.h"
#include "core/report/report_preview.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextStream>

#include <cstdio>

namespace kf::boleto::saida {

namespace {

// Gives the boleto output its printers, either the system's through Qt or a recorder that lays the
// report out, stores the job and writes a line to standard error. impressoras() chooses on each
// call: an instance set through setImpressoras comes first, then KF_BATCH=1 selects the recorder,
// and otherwise the system's are used. The two defaults are function-local statics built on first
// use, while the set instance is only borrowed and must outlive its use.
class TblImpressorasSistema : public TblImpressoras {
public:
    QStringList instaladas() override { return QPrinterInfo::availablePrinterNames(); }
    QString padrao() override { return QPrinterInfo::defaultPrinterName(); }
    int imprimir(report::Report& relatorio, const QString& impressora) override
    {
        QPrinter printer(QPrinter::HighResolution);
        // With no name, QPrinter stays on the printer it chose itself, the system's default.
        if (!impressora.isEmpty())
            printer.setPrinterName(impressora);
        return report::renderToPrinter(relatorio, printer);
    }
    int visualizar(report::Report& relatorio) override
    {
        report::previewReport(relatorio);
        return contarPaginas(relatorio);
    }
};

void escreverErro(const QString& texto)
{
    QTextStream err(stderr);
    err << texto << Qt::endl;
}

// Returns the pointer by reference so that setImpressoras can assign to the same static that
// impressoras() reads.
TblImpressoras*& escolhidas()
{
    static TblImpressoras* p = nullptr;
    return p;
}

QStringList listaDoLote()
{
    const QString lista = qEnvironmentVariable("KF_IMPRESSORAS");
    if (!lista.isEmpty())
        return lista.split(u';', Qt::SkipEmptyParts);
    return {QStringLiteral("Impressora Padrão"), QStringLiteral("Kepra PDF")};
}

} // namespace

TblImpressorasGravadas::TblImpressorasGravadas(QStringList lista)
    : lista_(lista.isEmpty() ? listaDoLote() : std::move(lista))
{
}

int TblImpressorasGravadas::imprimir(report::Report& relatorio, const QString& impressora)
{
    const int n = contarPaginas(relatorio);
    impressoes.push_back({impressora, n});
    escreverErro(QStringLiteral("Impressão: %1 página(s) em %2").arg(n).arg(impressora));
    return n;
}

int TblImpressorasGravadas::visualizar(report::Report& relatorio)
{
    const int n = contarPaginas(relatorio);
    visualizacoes.push_back(n);
    escreverErro(QStringLiteral("Visualização: %1 página(s)").arg(n));
    return n;
}

TblImpressoras& impressoras()
{
    if (TblImpressoras* p = escolhidas())
        return *p;
    // The variable is read on each call, but the recorder takes its printer list only once, when
    // it is first built.
    if (qEnvironmentVariable("KF_BATCH") == u"1") {
        static TblImpressorasGravadas lote;
        return lote;
    }
    static TblImpressorasSistema sistema;
    return sistema;
}

void setImpressoras(TblImpressoras* impressoras) { escolhidas() = impressoras; }

int contarPaginas(report::Report& relatorio)
{
    QImage nenhuma;
    return report::renderPage(relatorio, 1, 12, nenhuma, true);
}

} // namespace kf::boleto::saida
