* The package README's "Replacing the source", as a user writes it: the
* source made callable, named in CODEWREN_SOURCE (set in the environment),
* and the add-in started. Run with the editor as
*   CODEWREN_SOURCE=MySnippets codewren-host edit --addin start_with_snippets.prg FILE
* from a folder that holds codewren.prg and mysnippets.prg beside it.
SET PROCEDURE TO mysnippets ADDITIVE
DO codewren
