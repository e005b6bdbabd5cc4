# Bash completion for dotsmith-cli. The subcommands and their options are read
# from the tool's own help each time, so that they always match the installed
# tool.

_dotsmith_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local tool=${COMP_WORDS[0]}
  COMPREPLY=()

  local subcommand="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} != -* ]]; then
      subcommand=${COMP_WORDS[i]}
      break
    fi
  done

  if [[ -z $subcommand ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
    else
      local names
      names=$("$tool" --help 2>/dev/null | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
      COMPREPLY=($(compgen -W "$names" -- "$cur"))
    fi
    return 0
  fi

  local help
  help=$("$tool" "$subcommand" --help 2>/dev/null)
  # An option that takes a value shows its kind after its name: "--resolution
  # TEXT", "--dot-size TEXT:{1,2}".
  local kind
  kind=$(printf '%s\n' "$help" | sed -n "s/^  \(-[^ ,]*,\)\{0,1\}${prev//\//\\/} \([A-Z][^ ]*\).*/\2/p" | head -n 1)
  if [[ $prev == -* && -n $kind ]]; then
    if [[ $kind == *:{*} ]]; then
      local choices=${kind#*:\{}
      choices=${choices%\}}
      COMPREPLY=($(compgen -W "${choices//,/ }" -- "$cur"))
    elif [[ $prev == --output-folder ]]; then
      COMPREPLY=($(compgen -d -- "$cur"))
    else
      COMPREPLY=($(compgen -f -- "$cur"))
    fi
    return 0
  fi
  if [[ $cur == -* ]]; then
    local options
    options=$(printf '%s\n' "$help" | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n' | sed 's/=.*//')
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return 0
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
  return 0
}

complete -o filenames -F _dotsmith_cli dotsmith-cli
