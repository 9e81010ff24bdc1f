' Inventory.vbs: an example client of the asset database server VexamSrv.dll.
'
' It opens the asset database through the ODBC data source Vexam, logs on
' (when the database's security switch is on), and prints the company name,
' the location tree, every asset with its location, the assets of an IP
' address and those of a field value, and one asset's data tree with the
' grid of every node: its fields, hardware, operating system, software,
' internet history and cookies, change history and captured files.
'
' Usage: cscript //nologo Inventory.vbs USER PASSWORD ASSET ADDRESS FIELD VALUE
'   USER, PASSWORD  the logon (a row of the database's USERS table)
'   ASSET           the name of the asset whose data tree is printed
'   ADDRESS         the IP address searched for
'   FIELD, VALUE    a field ("Department", "Make", ...) and the value searched for
'
' For the sample inventory (db/vexam/sample):
'   cscript //nologo Inventory.vbs jwalsh <her password> RECEPTION01 10.1.9.5 Department Operations
'
' Every list of the server is a packed list: an array of strings, one line
' each. A tree line is "label|node type|has children|item data"; the item
' data goes back to the server as the hint for the node's children and grid.
' A grid begins with its header line, columns separated by "|".
Option Explicit

Const InstanceID = 12345   ' what Open answers; every other method takes it
Const FindByAddress = 1
Const FindByFieldValue = 3

Dim db

Main

Sub Main()
    Dim args
    Set args = WScript.Arguments
    If args.Count <> 6 Then
        WScript.Echo "usage: cscript //nologo Inventory.vbs USER PASSWORD ASSET ADDRESS FIELD VALUE"
        Exit Sub
    End If

    Set db = CreateObject("VexamSrv.VexDBInterface")
    WScript.Echo db.GetVersionInfo()
    If db.Open("", "") <> InstanceID Then
        ' The connect string names the data source; the text says why.
        WScript.Echo "Open failed: " & db.GetDBError()
        Exit Sub
    End If
    WScript.Echo "Open: the database is open (instance " & InstanceID & ")"

    If db.IsSecurityEnabled Then
        If db.Logon(InstanceID, args(0), args(1)) <> 0 Then
            WScript.Echo "Logon as " & args(0) & " refused: " & db.GetDBError()
            db.Close InstanceID
            Exit Sub
        End If
        WScript.Echo "Logon: logged on as " & args(0)
    Else
        WScript.Echo "Logon: the security switch is off, no logon is needed"
    End If

    WScript.Echo "Company: " & db.GetCompanyName(InstanceID)

    WScript.Echo ""
    WScript.Echo "Locations (with the number of assets in each, sub-locations included):"
    ShowLocations 0, "  "

    WScript.Echo ""
    Dim assets
    assets = db.EnumAssets(InstanceID, 0)
    WScript.Echo "Assets (" & Count(assets) & "), each with its location:"
    ShowAssets assets, True

    WScript.Echo ""
    WScript.Echo "Assets with IP address " & args(3) & ":"
    ShowAssets db.FindAsset(InstanceID, FindByAddress, args(3), 1), False

    WScript.Echo ""
    WScript.Echo "Assets whose " & args(4) & " is " & args(5) & ":"
    ShowAssets db.FindAsset(InstanceID, FindByFieldValue, args(4) & "|" & args(5), 1), False

    WScript.Echo ""
    Dim asset
    asset = db.GetAssetID(InstanceID, args(2))
    If asset = 0 Then
        WScript.Echo "No asset is named " & args(2)
    Else
        WScript.Echo "The data of asset " & db.GetAssetName(InstanceID, asset) & " (ID " & asset & "):"
        ShowAssetNodes asset, "", 0, "  "
    End If

    ' A read that failed on the way would have left its report here.
    WScript.Echo ""
    WScript.Echo "The server's last error text: " & db.GetDBError()
    db.Close InstanceID
    WScript.Echo "Closed: IsOpen answers " & db.IsOpen(InstanceID)
End Sub

' The number of lines of a packed list.
Function Count(list)
    Count = UBound(list) - LBound(list) + 1
End Function

' The fields of a tree line: the label may hold "|" itself, the last three
' fields never do.
Function NodeFields(line)
    Dim parts, n, label, i
    parts = Split(line, "|")
    n = UBound(parts)
    label = parts(0)
    For i = 1 To n - 3
        label = label & "|" & parts(i)
    Next
    NodeFields = Array(label, CLng(parts(n - 2)), CLng(parts(n - 1)), CLng(parts(n)))
End Function

' The child locations of a location, each with the assets of its subtree
' counted, and their children below them.
Sub ShowLocations(location, indent)
    Dim list, i, node
    list = db.ExpandLocation(InstanceID, location, 0)
    For i = 0 To UBound(list)
        node = NodeFields(list(i))
        WScript.Echo indent & node(0) & " (" & Plural(Count(db.EnumAssets(InstanceID, node(3))), "asset") & ")"
        ShowLocations node(3), indent & "  "
    Next
End Sub

' A list of asset lines: each name, and with withLocation its location path
' in a column of its own.
Sub ShowAssets(list, withLocation)
    Dim i, node, width
    If Count(list) = 0 Then WScript.Echo "  (none)"
    width = 0
    For i = 0 To UBound(list)
        node = NodeFields(list(i))
        If Len(node(0)) > width Then width = Len(node(0))
    Next
    For i = 0 To UBound(list)
        node = NodeFields(list(i))
        If withLocation Then
            WScript.Echo "  " & Pad(node(0), width + 2) & db.GetAssetLocation(InstanceID, node(3))
        Else
            WScript.Echo "  " & node(0)
        End If
    Next
End Sub

' The nodes below a node of an asset's data tree (the path of labels from
' the top, joined by "|"; empty for the top), each with its grid and then
' its own children.
Sub ShowAssetNodes(asset, path, hint, indent)
    Dim list, i, node, nodePath
    list = db.ExpandAsset(InstanceID, asset, path, hint)
    For i = 0 To UBound(list)
        node = NodeFields(list(i))
        If path = "" Then nodePath = node(0) Else nodePath = path & "|" & node(0)
        If node(2) = 1 Then WScript.Echo indent & "+ " & node(0) Else WScript.Echo indent & "- " & node(0)
        ShowGrid db.GetValues(InstanceID, asset, nodePath, node(3)), FirstPart(nodePath) = "Captured Files", _
                 indent & "    "
        If node(2) = 1 Then ShowAssetNodes asset, nodePath, node(3), indent & "  "
    Next
End Sub

' The first label of a tree path.
Function FirstPart(path)
    If InStr(path, "|") = 0 Then FirstPart = path Else FirstPart = Left(path, InStr(path, "|") - 1)
End Function

' A grid: its header and rows in columns (nothing for a header without
' rows); a captured file's rows are the lines of the file (each followed by
' an empty column), numbered.
Sub ShowGrid(list, isFile, indent)
    Dim i, j, cells, widths, line
    If isFile Then
        For i = 0 To UBound(list)
            WScript.Echo indent & Pad(CStr(i + 1), 3) & " " & Left(list(i), Len(list(i)) - 1)
        Next
        Exit Sub
    End If
    If Count(list) < 2 Then Exit Sub
    cells = Split(list(0), "|")
    ReDim widths(UBound(cells))
    For i = 0 To UBound(list)
        cells = Split(list(i), "|")
        For j = 0 To UBound(cells)
            If j <= UBound(widths) Then
                If Len(cells(j)) > widths(j) Then widths(j) = Len(cells(j))
            End If
        Next
    Next
    For i = 0 To UBound(list)
        cells = Split(list(i), "|")
        line = ""
        For j = 0 To UBound(cells)
            If j > 0 Then line = line & " | "
            If j < UBound(cells) And j <= UBound(widths) Then line = line & Pad(cells(j), widths(j)) Else line = line & cells(j)
        Next
        WScript.Echo indent & RTrim(line)
    Next
End Sub

' A number and a noun, "1 asset" or "2 assets".
Function Plural(n, noun)
    If n = 1 Then Plural = n & " " & noun Else Plural = n & " " & noun & "s"
End Function

' A text filled with blanks to a width.
Function Pad(text, width)
    If Len(text) >= width Then Pad = text Else Pad = text & Space(width - Len(text))
End Function
