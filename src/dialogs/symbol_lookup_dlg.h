// The "Symbol Lookup" dialog: searches a quote service's symbol-lookup page by company
// name with its one-shot client (https services through the secure path), lists the
// symbols and names found, pages through the results and adds the chosen rows to the
// document. The request and page reading are plain functions (quotes/symbol_lookup.h).
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "quotes/net/http_client.h"
#include "quotes/symbol_lookup.h"

class CLedgerwickDoc;
class CNetworkState;
class IFrame;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CListViewEx;
class QStandardItemModel;

class CSymbolLookupDlg : public QDialog {
    Q_OBJECT
public:
    // `network` may be null: the network then counts as ready.
    CSymbolLookupDlg(IFrame& frame, CLedgerwickDoc& doc, CNetworkState* network,
                     QWidget* parent = nullptr);
    ~CSymbolLookupDlg() override;

    void OnLookup();
    void OnStop();
    void OnServerChanged();
    void OnAddToDocument();
    void OnSelectionChanged();
    void LoadPage(const std::string& pageText);

    CHttpClient& GetClient() { return m_client; }
    QComboBox* ServerCombo() const { return m_pServer; }
    QLineEdit* CompanyEdit() const { return m_pCompany; }
    QComboBox* ExchangeCombo() const { return m_pExchange; }
    // The found entries: column 0 the symbol, column 1 the name.
    CListViewEx* List() const { return m_pList; }
    QStandardItemModel* ListModel() const { return m_pModel; }
    QLabel* StatusLabel() const { return m_pStatus; }
    QPushButton* LookupButton() const { return m_pLookup; }
    QPushButton* StopButton() const { return m_pStop; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* PrevButton() const { return m_pPrev; }
    QPushButton* NextButton() const { return m_pNext; }
    QCheckBox* SaveServerCheck() const { return m_pSaveServer; }
    // Shows a page of results as if it had been received (the screenshot tool).
    void ShowPage(const std::vector<std::string>& lines);

public slots:
    void reject() override;

private:
    CServerInfo* Chosen() const;
    void Send();
    void OnNetworkReady();
    void OnRequestStatus(int state, int count);
    void SetStatus(const std::string& text);
    void SetBusy(bool busy);

    IFrame& m_frame;
    CLedgerwickDoc& m_doc;
    CNetworkState* m_pNetwork;
    QComboBox* m_pServer = nullptr;
    QLineEdit* m_pCompany = nullptr;
    QComboBox* m_pExchange = nullptr;
    QPushButton* m_pLookup = nullptr;
    QPushButton* m_pStop = nullptr;
    QPushButton* m_pClose = nullptr;
    CListViewEx* m_pList = nullptr;
    QStandardItemModel* m_pModel = nullptr;
    QPushButton* m_pAdd = nullptr;
    QCheckBox* m_pSaveServer = nullptr;
    QPushButton* m_pPrev = nullptr;
    QPushButton* m_pNext = nullptr;
    QLabel* m_pStatus = nullptr;
    CHttpClient m_client;
    std::vector<CLookupExchange> m_exchanges;
    std::string m_strNextPage, m_strPrevPage;
    uint64_t m_nReceived = 0;  // bytes of the current answer
};
