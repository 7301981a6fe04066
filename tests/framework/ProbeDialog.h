// A dialog on the test template 60001 that records what reaches it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "framework/CDialog.h"
#include "support/TestTemplates.h"

class ProbeDialog : public CDialog {
 public:
  explicit ProbeDialog(int templateId = 60001, HWND owner = nullptr) : CDialog(templateId, owner) {
    UseTestDialogTemplates();
  }

  // Members exchanged with the edit (1005), the check box (1004) and the spin box (1008).
  CStr m_text = "initial";
  int m_check = BST_CHECKED;
  int m_number = 7;
  // Exchanged with the edit as a number when set.
  bool m_editIsNumber = false;

  std::vector<std::pair<int, int>> m_commands;
  std::vector<UINT_PTR> m_timers;
  int m_helpRequests = 0;
  std::vector<POINT> m_moves;
  int m_destroyed = 0;
  std::function<void(ProbeDialog&)> m_onInit;
  std::function<void(ProbeDialog&, int id, int code)> m_onCommand;
  std::function<void(ProbeDialog&, UINT_PTR id)> m_onTimer;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (m_onInit) m_onInit(*this);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    // Only the template with every kind of control has these.
    if (GetTemplateId() != 60001) return;
    if (m_editIsNumber)
      DDX_Text(pDX, 1005, m_number);
    else
      DDX_Text(pDX, 1005, m_text);
    DDX_Check(pDX, 1004, m_check);
    if (!m_editIsNumber) DDX_Text(pDX, 1008, m_number);
  }
  void OnCommand(int id, int code) override {
    m_commands.emplace_back(id, code);
    if (m_onCommand) m_onCommand(*this, id, code);
    CDialog::OnCommand(id, code);
  }
  BOOL OnHelpInfo() override {
    ++m_helpRequests;
    return TRUE;
  }
  void OnTimer(UINT_PTR id) override {
    m_timers.push_back(id);
    if (m_onTimer) m_onTimer(*this, id);
  }
  void OnDestroy() override { ++m_destroyed; }
  void OnMouseMove(POINT point) override { m_moves.push_back(point); }
};
